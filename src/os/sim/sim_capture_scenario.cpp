#include "os/sim/sim_capture_scenario.h"

#include <nlohmann/json.hpp>

#include "common/text.h"

namespace sh::sim {
namespace {

using nlohmann::json;

// The members of a system error row: {"code": C, "hresult": H, "message": M}.
OsError read_os_error(ScenarioReader& reader, const json& value) {
  return OsError{reader.uint32(value, "code", 0), reader.boolean(value, "hresult", false),
                 utf16_to_utf8_lossy(reader.text(value, "message", u""))};
}

// An optional error member: the system error it names.
void read_error_member(ScenarioReader& reader, const json& object, std::string_view name,
                       std::optional<OsError>& error) {
  reader.nested(object, name, [&error](ScenarioReader& r, const json& value) {
    r.expect_object(value, {"code", "hresult", "message"});
    error = read_os_error(r, value);
  });
}

// A failed capture step: the call to blame and its system error.
os::FailedCall read_capture_error(ScenarioReader& reader, const json& value) {
  reader.expect_object(value, {"call", "code", "hresult", "message"});
  return os::FailedCall{utf16_to_utf8_lossy(reader.text(value, "call", u"")),
                                  read_os_error(reader, value)};
}

os::CapturePixelFormat read_format(ScenarioReader& reader, const json& value) {
  const std::string format = reader.one_of(value, "format", {"bgra8", "rgba8", "rgba16f"}, "bgra8");
  if (format == "rgba8") return os::CapturePixelFormat::rgba8;
  if (format == "rgba16f") return os::CapturePixelFormat::rgba16f;
  return os::CapturePixelFormat::bgra8;
}

SimCaptureDelivery read_delivery(ScenarioReader& reader, const json& value) {
  reader.expect_object(value, {"delayMs", "width", "height", "format", "rowPadding", "mapError"});
  const SimCaptureDelivery defaults;
  SimCaptureDelivery delivery;
  delivery.delay = std::chrono::milliseconds(
      reader.uint32(value, "delayMs", static_cast<std::uint32_t>(defaults.delay.count())));
  delivery.width = reader.uint32(value, "width", 0);
  delivery.height = reader.uint32(value, "height", 0);
  delivery.format = read_format(reader, value);
  delivery.row_padding = reader.uint32(value, "rowPadding", 0);
  reader.nested(value, "mapError", [&delivery](ScenarioReader& r, const json& error) {
    delivery.map_error = read_capture_error(r, error);
  });
  return delivery;
}

}  // namespace

void read_graphics_capture(ScenarioReader& reader, const json& section, SimGraphicsCaptureState& state) {
  reader.expect_object(
      section, {"contractPresent", "contractQueryError", "captureSupported", "supportedQueryError",
                "absentProperties", "propertyQueryError", "startFailures", "startError", "deliveries"});
  state.contract_present = reader.boolean(section, "contractPresent", state.contract_present);
  read_error_member(reader, section, "contractQueryError", state.contract_query_error);
  state.capture_supported = reader.boolean(section, "captureSupported", state.capture_supported);
  read_error_member(reader, section, "supportedQueryError", state.supported_query_error);
  reader.each(section, "absentProperties", [&state](ScenarioReader& r, const json& value) {
    if (!value.is_string()) return r.fail("expected a string");
    state.absent_properties.push_back(utf8_to_utf16(value.get_ref<const std::string&>()));
  });
  read_error_member(reader, section, "propertyQueryError", state.property_query_error);
  state.start_failures = reader.uint32(section, "startFailures", state.start_failures);
  reader.nested(section, "startError", [&state](ScenarioReader& r, const json& value) {
    state.start_error = read_capture_error(r, value);
  });
  if (section.contains("deliveries")) state.deliveries.clear();
  reader.each(section, "deliveries", [&state](ScenarioReader& r, const json& value) {
    state.deliveries.push_back(read_delivery(r, value));
  });
}

}  // namespace sh::sim

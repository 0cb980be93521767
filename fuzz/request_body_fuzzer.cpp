// Every request record read from arbitrary bytes: the first byte picks the record, the rest is
// the body. A rejection must be one of the four statuses with its sentence.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "helper/request/request_records.h"

namespace {

template <class Record>
void read_as(std::string_view body) {
  const auto record = sh::parse_json_body<Record>("application/json", body);
  if (record) return;
  const sh::BodyRejection& rejection = record.error();
  const std::string_view text = rejection.text;
  const bool well_formed =
      (rejection.status == 400 && text.starts_with("Failed to parse the request body as JSON: ")) ||
      (rejection.status == 422 &&
       text.starts_with("Failed to deserialize the JSON body into the target type: ")) ||
      (rejection.status == 413 && body.size() > sh::kMaxRequestBodyBytes);
  const bool located = text.contains(" at line ");
  if (!well_formed || located == (rejection.status == 413)) std::abort();
}

// One reader per record; the first byte of the input picks one.
constexpr std::array kReaders{
    &read_as<sh::KeyRequest>,     &read_as<sh::TextRequest>,   &read_as<sh::MoveRequest>,
    &read_as<sh::ClickRequest>,   &read_as<sh::DragRequest>,   &read_as<sh::ScrollRequest>,
    &read_as<sh::PointRequest>,   &read_as<sh::WindowRequest>, &read_as<sh::MonitorRequest>,
    &read_as<sh::PreviewRequest>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  kReaders[data[0] % kReaders.size()](std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}

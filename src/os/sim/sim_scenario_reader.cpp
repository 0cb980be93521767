#include "os/sim/sim_scenario_reader.h"

#include <algorithm>
#include <limits>

#include "common/text.h"

namespace sh::sim {
namespace {

std::optional<std::uint32_t> parse_hex(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

ScenarioReader::Scope::Scope(ScenarioReader& reader, std::string_view segment) : reader_(reader) {
  reader_.path_.emplace_back(segment);
}

ScenarioReader::Scope::~Scope() {
  reader_.path_.pop_back();
}

void ScenarioReader::fail(std::string_view what) {
  if (error_) return;
  std::string path;
  for (const std::string& segment : path_) {
    if (!path.empty() && !segment.starts_with('[')) path += '.';
    path += segment;
  }
  error_ = path.empty() ? std::string(what) : path + ": " + std::string(what);
}

const nlohmann::json* ScenarioReader::member(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(std::string(name));
  return found == object.end() ? nullptr : &*found;
}

const nlohmann::json* ScenarioReader::required(const nlohmann::json& object, std::string_view name,
                                               bool has_fallback) {
  const nlohmann::json* value = member(object, name);
  if (value == nullptr && !has_fallback) fail("missing member \"" + std::string(name) + "\"");
  return value;
}

std::optional<std::int64_t> ScenarioReader::ranged(const nlohmann::json& value, std::int64_t low,
                                                   std::int64_t high) {
  if (!value.is_number_integer()) {
    fail("expected an integer");
    return std::nullopt;
  }
  const bool too_large =
      value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high);
  const std::int64_t number = too_large ? high : value.get<std::int64_t>();
  if (too_large || number < low || number > high) {
    fail("integer out of range " + std::to_string(low) + " to " + std::to_string(high));
    return std::nullopt;
  }
  return number;
}

template <class Number>
Number ScenarioReader::bounded(const nlohmann::json& object, std::string_view name,
                               std::optional<Number> fallback) {
  const nlohmann::json* value = required(object, name, fallback.has_value());
  if (value == nullptr) return fallback.value_or(0);
  Scope scope(*this, name);
  const auto number = ranged(*value, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max());
  return number ? static_cast<Number>(*number) : fallback.value_or(0);
}

std::int64_t ScenarioReader::integer(const nlohmann::json& object, std::string_view name,
                                     std::optional<std::int64_t> fallback) {
  return bounded(object, name, fallback);
}

std::int32_t ScenarioReader::int32(const nlohmann::json& object, std::string_view name,
                                   std::optional<std::int32_t> fallback) {
  return bounded(object, name, fallback);
}

std::uint32_t ScenarioReader::uint32(const nlohmann::json& object, std::string_view name,
                                     std::optional<std::uint32_t> fallback) {
  return bounded(object, name, fallback);
}

bool ScenarioReader::boolean(const nlohmann::json& object, std::string_view name,
                             std::optional<bool> fallback) {
  const nlohmann::json* value = required(object, name, fallback.has_value());
  if (value == nullptr) return fallback.value_or(false);
  Scope scope(*this, name);
  if (!value->is_boolean()) {
    fail("expected true or false");
    return fallback.value_or(false);
  }
  return value->get<bool>();
}

std::u16string ScenarioReader::text(const nlohmann::json& object, std::string_view name,
                                    std::optional<std::u16string> fallback) {
  const nlohmann::json* value = required(object, name, fallback.has_value());
  if (value == nullptr) return fallback.value_or(u"");
  Scope scope(*this, name);
  if (!value->is_string()) {
    fail("expected a string");
    return fallback.value_or(u"");
  }
  return utf8_to_utf16(value->get_ref<const std::string&>());
}

Rect ScenarioReader::rect(const nlohmann::json& object, std::string_view name, std::optional<Rect> fallback) {
  const nlohmann::json* value = required(object, name, fallback.has_value());
  if (value == nullptr) return fallback.value_or(Rect{});
  Scope scope(*this, name);
  expect_object(*value, {"left", "top", "right", "bottom"});
  return Rect{int32(*value, "left"), int32(*value, "top"), int32(*value, "right"), int32(*value, "bottom")};
}

std::uint32_t ScenarioReader::color(const nlohmann::json& object, std::string_view name,
                                    std::optional<std::uint32_t> fallback) {
  const nlohmann::json* value = required(object, name, fallback.has_value());
  if (value == nullptr) return fallback.value_or(0);
  Scope scope(*this, name);
  const std::string* written = value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
  const bool shaped =
      written != nullptr && written->starts_with('#') && (written->size() == 7 || written->size() == 9);
  const auto parsed = shaped ? parse_hex(std::string_view(*written).substr(1)) : std::nullopt;
  if (!parsed) {
    fail("expected a colour \"#RRGGBB\" or \"#AARRGGBB\"");
    return fallback.value_or(0);
  }
  return written->size() == 7 ? 0xFF000000u | *parsed : *parsed;
}

std::string ScenarioReader::one_of(const nlohmann::json& object, std::string_view name,
                                   std::initializer_list<std::string_view> names,
                                   std::optional<std::string_view> fallback) {
  const nlohmann::json* value = required(object, name, fallback.has_value());
  if (value == nullptr) return std::string(fallback.value_or(""));
  Scope scope(*this, name);
  const std::string* written = value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
  if (written != nullptr && std::ranges::find(names, std::string_view(*written)) != names.end())
    return *written;
  std::string listed;
  for (const std::string_view choice : names) {
    listed += (listed.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
  }
  fail("expected one of " + listed);
  return std::string(fallback.value_or(""));
}

void ScenarioReader::expect_object(const nlohmann::json& value,
                                   std::initializer_list<std::string_view> known) {
  if (!value.is_object()) return fail("expected an object");
  for (auto member = value.begin(); member != value.end(); ++member) {
    const std::string& name = member.key();
    if (std::ranges::find(known, std::string_view(name)) != known.end()) continue;
    Scope scope(*this, name);
    fail("unknown member");
  }
}

}  // namespace sh::sim

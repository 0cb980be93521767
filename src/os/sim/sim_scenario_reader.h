#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/types.h"

namespace sh::sim {

// Reads the members of a scenario document and keeps the first problem found, with the path of
// the member at fault ("windows[2].rect: expected ..."). After a problem every read still
// returns a value (the fallback), so a section reader is straight-line code that never checks
// for errors; the loader looks at `error()` once at the end.
class ScenarioReader {
 public:
  const std::optional<std::string>& error() const { return error_; }
  // Records a problem at the current path (the first one wins).
  void fail(std::string_view what);

  // Reads a member; absent members give the fallback, or a problem when there is none.
  std::int64_t integer(const nlohmann::json& object, std::string_view name,
                       std::optional<std::int64_t> fallback = std::nullopt);
  std::int32_t int32(const nlohmann::json& object, std::string_view name,
                     std::optional<std::int32_t> fallback = std::nullopt);
  std::uint32_t uint32(const nlohmann::json& object, std::string_view name,
                       std::optional<std::uint32_t> fallback = std::nullopt);
  bool boolean(const nlohmann::json& object, std::string_view name,
               std::optional<bool> fallback = std::nullopt);
  // UTF-8 text as UTF-16.
  std::u16string text(const nlohmann::json& object, std::string_view name,
                      std::optional<std::u16string> fallback = std::nullopt);
  // {"left": L, "top": T, "right": R, "bottom": B}.
  Rect rect(const nlohmann::json& object, std::string_view name, std::optional<Rect> fallback = std::nullopt);
  // "#RRGGBB" (opaque) or "#AARRGGBB", as 0xAARRGGBB.
  std::uint32_t color(const nlohmann::json& object, std::string_view name,
                      std::optional<std::uint32_t> fallback = std::nullopt);

  // Text that must be one of `names`; returns it (the fallback when absent).
  std::string one_of(const nlohmann::json& object, std::string_view name,
                     std::initializer_list<std::string_view> names,
                     std::optional<std::string_view> fallback = std::nullopt);

  // Reads the member `name` (absent: nothing) with `read(reader, value)`, its problems reported
  // under its path.
  template <class Read>
  void nested(const nlohmann::json& object, std::string_view name, Read read) {
    const nlohmann::json* value = member(object, name);
    if (value == nullptr) return;
    Scope scope(*this, name);
    read(*this, *value);
  }

  // Reads every element of the array member `name` (absent: none) with `read(reader, element)`.
  template <class Read>
  void each(const nlohmann::json& object, std::string_view name, Read read) {
    const nlohmann::json* array = member(object, name);
    if (array == nullptr) return;
    Scope scope(*this, name);
    if (!array->is_array()) return fail("expected an array");
    for (std::size_t i = 0; i < array->size(); ++i) {
      Scope element(*this, "[" + std::to_string(i) + "]");
      read(*this, (*array)[i]);
    }
  }

  // Records a problem when `value` is not an object, or has a member not named in `known`.
  void expect_object(const nlohmann::json& value, std::initializer_list<std::string_view> known);

 private:
  // Appends a path segment for its lifetime.
  class Scope {
   public:
    Scope(ScenarioReader& reader, std::string_view segment);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ScenarioReader& reader_;
  };

  static const nlohmann::json* member(const nlohmann::json& object, std::string_view name);
  // The member, or none after recording a missing required member.
  const nlohmann::json* required(const nlohmann::json& object, std::string_view name, bool has_fallback);
  std::optional<std::int64_t> ranged(const nlohmann::json& value, std::int64_t low, std::int64_t high);
  // An integer member within the range of `Number`.
  template <class Number>
  Number bounded(const nlohmann::json& object, std::string_view name, std::optional<Number> fallback);

  std::vector<std::string> path_;
  std::optional<std::string> error_;
};

}  // namespace sh::sim

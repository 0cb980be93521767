#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sh {

// The JSON kinds a record member accepts, with the integer widths.
enum class MemberKind { i32, u32, i64, text, boolean };

struct MemberSpec {
  std::string_view name;  // the JSON member name
  MemberKind kind;
  bool required;
};

// A record as the reader sees it: its name and its members in declaration order (the order of
// the array form).
struct RecordShape {
  std::string_view name;
  std::span<const MemberSpec> members;
};

// A member's value; integers of every width are held as 64-bit signed.
using MemberValue = std::variant<std::int64_t, std::string, bool>;
// One entry per member of the shape; none when the member was absent or null.
using MemberValues = std::vector<std::optional<MemberValue>>;

template <class T>
std::optional<T> optional_member(const MemberValues& values, std::size_t index) {
  if (!values[index]) return std::nullopt;
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    return static_cast<T>(std::get<std::int64_t>(*values[index]));
  } else {
    return std::get<T>(*values[index]);
  }
}

// The value of a required member, which the reader guarantees is present.
template <class T>
T required_member(const MemberValues& values, std::size_t index) {
  return *optional_member<T>(values, index);
}

}  // namespace sh

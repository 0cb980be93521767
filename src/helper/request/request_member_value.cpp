#include "helper/request/request_member_value.h"

#include <limits>

#include "helper/request/request_read_error.h"

namespace sh {
namespace {

using MemberResult = std::expected<std::optional<MemberValue>, std::string>;

std::string mismatch(std::string_view problem, const JsonScalar& found, MemberKind kind) {
  return std::string(problem) + ": " + describe_found(found) + ", expected " + std::string(wanted_text(kind));
}

struct IntegerRange {
  std::int64_t low;
  std::int64_t high;
};

IntegerRange integer_range(MemberKind kind) {
  switch (kind) {
    case MemberKind::i32:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case MemberKind::u32:
      return {0, std::numeric_limits<std::uint32_t>::max()};
    default:
      return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  }
}

MemberResult integer_member(MemberKind kind, const JsonScalar& found) {
  const auto* number = std::get_if<JsonNumber>(&found);
  if (number == nullptr || std::holds_alternative<double>(*number))
    return std::unexpected(mismatch("invalid type", found, kind));
  const IntegerRange range = integer_range(kind);
  if (const auto* negative = std::get_if<std::int64_t>(number)) {
    if (*negative < range.low) return std::unexpected(mismatch("invalid value", found, kind));
    return MemberValue{*negative};
  }
  const std::uint64_t value = std::get<std::uint64_t>(*number);
  if (value > static_cast<std::uint64_t>(range.high))
    return std::unexpected(mismatch("invalid value", found, kind));
  return MemberValue{static_cast<std::int64_t>(value)};
}

}  // namespace

std::string describe_found(const JsonScalar& value) {
  struct Describe {
    std::string operator()(JsonNull) const { return "null"; }
    std::string operator()(bool flag) const { return flag ? "boolean `true`" : "boolean `false`"; }
    std::string operator()(const JsonNumber& number) const { return describe_number(number); }
    std::string operator()(const std::string& text) const { return describe_string(text); }
  };
  return std::visit(Describe{}, value);
}

std::string_view wanted_text(MemberKind kind) {
  switch (kind) {
    case MemberKind::i32:
      return "i32";
    case MemberKind::u32:
      return "u32";
    case MemberKind::i64:
      return "i64";
    case MemberKind::text:
      return "a string";
    case MemberKind::boolean:
      return "a boolean";
  }
  return "";
}

MemberResult member_value(const MemberSpec& member, JsonScalar&& value) {
  if (std::holds_alternative<JsonNull>(value) && !member.required) return std::nullopt;
  switch (member.kind) {
    case MemberKind::text:
      if (auto* text = std::get_if<std::string>(&value)) return MemberValue{std::move(*text)};
      break;
    case MemberKind::boolean:
      if (const auto* flag = std::get_if<bool>(&value)) return MemberValue{*flag};
      break;
    default:
      return integer_member(member.kind, value);
  }
  return std::unexpected(mismatch("invalid type", value, member.kind));
}

}  // namespace sh

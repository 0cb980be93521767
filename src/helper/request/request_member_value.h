#pragma once

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "helper/request/request_json_number.h"
#include "helper/request/request_record_shape.h"

namespace sh {

struct JsonNull {};
// A JSON value that is neither array nor object, as read.
using JsonScalar = std::variant<JsonNull, bool, JsonNumber, std::string>;

// What a mismatch text says was found: null, boolean `true`, integer `5`, string "10", ...
std::string describe_found(const JsonScalar& value);

// What a mismatch text says was wanted for a member: i32, u32, i64, a string, a boolean.
std::string_view wanted_text(MemberKind kind);

// A scalar as the value of a member: the value, none for null in an optional member, or the
// mismatch text ("invalid type: ..." or "invalid value: ...").
std::expected<std::optional<MemberValue>, std::string> member_value(const MemberSpec& member,
                                                                    JsonScalar&& value);

}  // namespace sh

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "helper/request/request_content_type.h"
#include "helper/request/request_json_number.h"

namespace sh {

// The first problem the request reader met.
struct ReadError {
  bool malformed;       // the text is not JSON (400), rather than JSON that does not fit (422)
  std::string message;  // "member: " first when the problem lies in a member's value
  std::size_t offset;   // the bytes read when the problem was found
};

// The reader's descriptions of malformed text.
namespace malformed {
inline constexpr std::string_view eof_value = "EOF while parsing a value";
inline constexpr std::string_view eof_object = "EOF while parsing an object";
inline constexpr std::string_view eof_list = "EOF while parsing a list";
inline constexpr std::string_view eof_string = "EOF while parsing a string";
inline constexpr std::string_view expected_value = "expected value";
inline constexpr std::string_view expected_ident = "expected ident";
inline constexpr std::string_view expected_colon = "expected `:`";
inline constexpr std::string_view expected_object_comma = "expected `,` or `}`";
inline constexpr std::string_view expected_list_comma = "expected `,` or `]`";
inline constexpr std::string_view key_not_string = "key must be a string";
inline constexpr std::string_view trailing_comma = "trailing comma";
inline constexpr std::string_view trailing_characters = "trailing characters";
inline constexpr std::string_view invalid_number = "invalid number";
inline constexpr std::string_view number_out_of_range = "number out of range";
inline constexpr std::string_view invalid_escape = "invalid escape";
inline constexpr std::string_view invalid_code_point = "invalid unicode code point";
inline constexpr std::string_view control_character =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view lone_leading_surrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view end_of_hex_escape = "unexpected end of hex escape";
inline constexpr std::string_view recursion_limit = "recursion limit exceeded";
}  // namespace malformed

inline ReadError malformed_error(std::string_view message, std::size_t offset) {
  return ReadError{true, std::string(message), offset};
}
inline ReadError mismatch_error(std::string message, std::size_t offset) {
  return ReadError{false, std::move(message), offset};
}

// What was found, as mismatch texts name it: integer `5`, floating point `1.5`, string "10".
std::string describe_number(const JsonNumber& number);
std::string describe_string(std::string_view text);

// The rejection reply: 400 or 422, the problem and " at line L column C", where C counts the
// bytes read on line L.
BodyRejection body_rejection(const ReadError& error, std::string_view body);

}  // namespace sh

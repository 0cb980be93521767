#include "helper/request/request_token_fault.h"

namespace sh {
namespace {

constexpr int kNumberOverflow = 406;  // the lexer's id for a number beyond floating point

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool failure_says(const FailedToken& token, std::string_view words) {
  return std::string_view(token.failure.what()).find(words) != std::string_view::npos;
}

// A literal is read whole: a wrong byte is read before the literal is refused.
ReadError literal_fault(const FailedToken& token) {
  if (token.progress.found_end) return malformed_error(malformed::eof_value, token.progress.taken);
  return malformed_error(malformed::expected_ident, token.progress.taken);
}

ReadError number_fault(const FailedToken& token, ValueUse use) {
  const ReadProgress& progress = token.progress;
  if (token.failure.id == kNumberOverflow) {
    const std::size_t end = progress.found_end ? progress.taken : progress.taken - 1;
    const auto number = read_json_number(token.body.substr(token.start, end - token.start));
    return malformed_error(malformed::number_out_of_range,
                           number ? end : token.start + number.error().bytes_read);
  }
  if (progress.found_end && use == ValueUse::kept)
    return malformed_error(malformed::eof_value, progress.taken);
  return malformed_error(malformed::invalid_number, progress.taken);
}

// A "\u" escape is read as four bytes at once, so a bad digit shows after the fourth.
ReadError hex_digits_fault(const FailedToken& token) {
  std::size_t digits_start = token.progress.taken - 1;
  while (is_hex_digit(token.body[digits_start - 1])) --digits_start;
  if (digits_start + 4 > token.body.size()) return malformed_error(malformed::eof_string, token.body.size());
  return malformed_error(malformed::invalid_escape, digits_start + 4);
}

// After a leading surrogate: either no "\u" follows, or its code unit is no trailing surrogate.
ReadError surrogate_pair_fault(const FailedToken& token) {
  const std::size_t taken = token.progress.taken;
  const bool second_escape_read = taken >= 6 && token.body[taken - 6] == '\\' && token.body[taken - 5] == 'u';
  return malformed_error(
      second_escape_read ? malformed::lone_leading_surrogate : malformed::end_of_hex_escape, taken);
}

}  // namespace

ReadError string_fault(const FailedToken& token, ValueUse use) {
  const std::size_t taken = token.progress.taken;
  if (token.progress.found_end) return malformed_error(malformed::eof_string, taken);
  if (failure_says(token, "control character")) {
    return malformed_error(malformed::control_character, use == ValueUse::kept ? taken : taken - 1);
  }
  if (failure_says(token, "forbidden character after backslash")) {
    return malformed_error(malformed::invalid_escape, taken);
  }
  if (failure_says(token, "must be followed by 4 hex digits")) return hex_digits_fault(token);
  if (failure_says(token, "must be followed by U+DC00..U+DFFF")) return surrogate_pair_fault(token);
  return malformed_error(malformed::lone_leading_surrogate, taken);  // a trailing surrogate first
}

ReadError value_fault(const FailedToken& token, ValueUse use) {
  if (token.start >= token.body.size()) return malformed_error(malformed::eof_value, token.body.size());
  switch (token.body[token.start]) {
    case 't':
    case 'f':
    case 'n':
      return literal_fault(token);
    case '"':
      return string_fault(token, use);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      return number_fault(token, use);
    default:
      return malformed_error(malformed::expected_value, token.start + 1);
  }
}

}  // namespace sh

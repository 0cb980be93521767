#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace sh {

// A JSON number as the request reader holds it: a non-negative integer that fits 64 bits
// unsigned, a negative one that fits 64 bits signed, and everything else (fractions, exponents,
// larger integers, minus zero) as floating point.
using JsonNumber = std::variant<std::uint64_t, std::int64_t, double>;

// The digits of JSON numbers: ASCII only, whatever the locale says.
constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// A number whose magnitude is beyond floating point; `bytes_read` counts the bytes of the
// number read when that became known.
struct NumberOutOfRange {
  std::size_t bytes_read;
};

// The value of a well-formed JSON number text, composed as the reader does it: the decimal
// significand (at most 64 bits; further digits only scale it) times or divided by an exact
// power of ten, so that values printed in rejection texts are the reader's own.
std::expected<JsonNumber, NumberOutOfRange> read_json_number(std::string_view text);

// Floating point as rejection texts print it: the shortest text that reads back to the same
// value, with ".0" on whole numbers below 1e16 ("1.0", "1.5", "0.001") and exponent form
// outside that range ("1e300", "1.5e-7").
std::string format_float(double value);

}  // namespace sh

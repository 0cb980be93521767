#include "helper/request/request_json_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace sh {
namespace {

constexpr std::uint64_t kMaxSignificand = std::numeric_limits<std::uint64_t>::max();
constexpr std::int32_t kMaxExponent = std::numeric_limits<std::int32_t>::max();

// The doubles nearest to 1e0 ... 1e308.
const std::array<double, 309>& powers_of_ten() {
  static const std::array<double, 309> table = [] {
    std::array<double, 309> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i) {
      const std::string text = "1e" + std::to_string(i);
      std::from_chars(text.data(), text.data() + text.size(), powers[i]);
    }
    return powers;
  }();
  return table;
}

bool significand_overflows(std::uint64_t significand, std::uint64_t digit) {
  return significand > kMaxSignificand / 10 ||
         (significand == kMaxSignificand / 10 && digit > kMaxSignificand % 10);
}

bool exponent_overflows(std::int32_t exponent, std::int32_t digit) {
  return exponent > kMaxExponent / 10 || (exponent == kMaxExponent / 10 && digit > kMaxExponent % 10);
}

std::int32_t saturating_add(std::int32_t a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > kMaxExponent) return kMaxExponent;
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// Walks a well-formed number text left to right, composing its value.
class NumberComposer {
 public:
  explicit NumberComposer(std::string_view text) : text_(text) {}

  std::expected<JsonNumber, NumberOutOfRange> compose() {
    if (peek() == '-') {
      positive_ = false;
      ++at_;
    }
    if (peek() == '0') {
      ++at_;
      return after_integer(0);
    }
    std::uint64_t significand = 0;
    while (is_ascii_digit(peek())) {
      const auto digit = static_cast<std::uint64_t>(peek() - '0');
      if (significand_overflows(significand, digit)) return as_number(long_integer(significand));
      ++at_;
      significand = significand * 10 + digit;
    }
    return after_integer(significand);
  }

 private:
  using Float = std::expected<double, NumberOutOfRange>;

  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool at_exponent() const { return peek() == 'e' || peek() == 'E'; }
  NumberOutOfRange out_of_range() const { return {at_}; }

  static std::expected<JsonNumber, NumberOutOfRange> as_number(Float value) {
    if (!value) return std::unexpected(value.error());
    return JsonNumber{*value};
  }

  std::expected<JsonNumber, NumberOutOfRange> after_integer(std::uint64_t significand) {
    if (peek() == '.') return as_number(decimal(significand, 0));
    if (at_exponent()) return as_number(exponent(significand, 0));
    if (positive_) return JsonNumber{significand};
    const auto negated = static_cast<std::int64_t>(0 - significand);
    if (negated >= 0) return JsonNumber{-static_cast<double>(significand)};  // minus zero, or below 64 bits
    return JsonNumber{negated};
  }

  // Digits beyond what the significand holds only raise the exponent.
  Float long_integer(std::uint64_t significand) {
    std::int32_t extra_digits = 0;
    while (is_ascii_digit(peek())) {
      ++at_;
      ++extra_digits;
    }
    if (peek() == '.') return decimal(significand, extra_digits);
    if (at_exponent()) return exponent(significand, extra_digits);
    return from_parts(significand, extra_digits);
  }

  Float decimal(std::uint64_t significand, std::int32_t exponent_before_point) {
    ++at_;
    std::int32_t exponent_after_point = 0;
    while (is_ascii_digit(peek())) {
      const auto digit = static_cast<std::uint64_t>(peek() - '0');
      if (significand_overflows(significand, digit)) {
        while (is_ascii_digit(peek())) ++at_;
        break;
      }
      ++at_;
      significand = significand * 10 + digit;
      --exponent_after_point;
    }
    const std::int32_t scale = exponent_before_point + exponent_after_point;
    if (at_exponent()) return exponent(significand, scale);
    return from_parts(significand, scale);
  }

  Float exponent(std::uint64_t significand, std::int32_t starting_exponent) {
    ++at_;
    bool positive_exponent = true;
    if (peek() == '+' || peek() == '-') {
      positive_exponent = peek() == '+';
      ++at_;
    }
    std::int32_t value = 0;
    while (is_ascii_digit(peek())) {
      const std::int32_t digit = peek() - '0';
      ++at_;
      if (exponent_overflows(value, digit)) return exponent_overflow(significand == 0, positive_exponent);
      value = value * 10 + digit;
    }
    return from_parts(significand,
                      saturating_add(starting_exponent, positive_exponent ? value : -std::int64_t{value}));
  }

  Float exponent_overflow(bool zero_significand, bool positive_exponent) {
    if (!zero_significand && positive_exponent) return std::unexpected(out_of_range());
    while (is_ascii_digit(peek())) ++at_;
    return positive_ ? 0.0 : -0.0;
  }

  Float from_parts(std::uint64_t significand, std::int32_t exponent) {
    const auto& powers = powers_of_ten();
    double value = static_cast<double>(significand);
    for (;;) {
      const std::uint64_t magnitude = exponent < 0
                                          ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(exponent))
                                          : static_cast<std::uint64_t>(exponent);
      if (magnitude < powers.size()) {
        if (exponent >= 0) {
          value *= powers[magnitude];
          if (std::isinf(value)) return std::unexpected(out_of_range());
        } else {
          value /= powers[magnitude];
        }
        break;
      }
      if (value == 0.0) break;
      if (exponent >= 0) return std::unexpected(out_of_range());
      value /= 1e308;
      exponent += 308;
    }
    return positive_ ? value : -value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool positive_ = true;
};

struct ShortestDigits {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros
  int exponent = 0;    // of the first digit
};

ShortestDigits shortest_digits(double value) {
  std::array<char, 64> buffer{};
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
  ShortestDigits out;
  std::size_t at = 0;
  if (text[at] == '-') {
    out.negative = true;
    ++at;
  }
  const std::size_t e = text.find('e');
  for (; at < e; ++at) {
    if (text[at] != '.') out.digits += text[at];
  }
  std::size_t exponent_at = e + 1;
  if (text[exponent_at] == '+') ++exponent_at;
  std::from_chars(text.data() + exponent_at, text.data() + text.size(), out.exponent);
  return out;
}

}  // namespace

std::expected<JsonNumber, NumberOutOfRange> read_json_number(std::string_view text) {
  return NumberComposer(text).compose();
}

std::string format_float(double value) {
  if (value == 0.0) return std::signbit(value) ? "-0.0" : "0.0";
  const ShortestDigits shortest = shortest_digits(value);
  const std::string& digits = shortest.digits;
  const int length = static_cast<int>(digits.size());
  const int whole_digits = shortest.exponent + 1;  // digits before the point
  std::string out = shortest.negative ? "-" : "";
  if (length <= whole_digits && whole_digits <= 16) {
    out += digits + std::string(static_cast<std::size_t>(whole_digits - length), '0') + ".0";
  } else if (0 < whole_digits && whole_digits <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(whole_digits)) + "." +
           digits.substr(static_cast<std::size_t>(whole_digits));
  } else if (-5 < whole_digits && whole_digits <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-whole_digits), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(shortest.exponent);
  }
  return out;
}

}  // namespace sh

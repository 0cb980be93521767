#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sh {

// UTF-16 to UTF-8, each unpaired surrogate replaced by U+FFFD.
std::string utf16_to_utf8_lossy(std::u16string_view units);
// UTF-16 to UTF-8; none when the text holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8_strict(std::u16string_view units);
// UTF-8 to UTF-16 (surrogate pairs above U+FFFF); invalid sequences become U+FFFD.
std::u16string utf8_to_utf16(std::string_view text);
// Invalid UTF-8 sequences replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// The length of the well-formed UTF-8 sequence that starts at byte `at`, or 0 when none does.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// Trims Unicode White_Space from both ends of UTF-8 text.
std::string_view trim_unicode_whitespace(std::string_view text);
// Decoded, trimmed system text; none when nothing is left.
std::optional<std::string> system_text(std::u16string_view units);

// Folds A-Z to a-z and leaves every other byte unchanged.
std::string ascii_lower(std::string_view text);
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Whether two texts are equal once A-Z are folded to a-z.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// The number of code points of valid UTF-8 text.
std::size_t count_code_points(std::string_view text);

}  // namespace sh

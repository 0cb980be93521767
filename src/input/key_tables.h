#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sh {

// A name of the named-key table: its virtual-key code and whether it may end a chord
// (modifier names may not).
struct NamedKey {
  std::uint16_t vk = 0;
  bool chord_base = false;
};

// Names are compared exactly; callers pass normalised (trimmed, ASCII lower-case) text.
std::optional<NamedKey> find_named_key(std::string_view name);
// The named keys that may not end a chord.
std::optional<std::uint16_t> find_modifier(std::string_view name);
// One ASCII letter a-z (the upper-case letter's code) or digit 0-9 (its own code).
std::optional<std::uint16_t> letter_or_digit_key(std::string_view text);

}  // namespace sh

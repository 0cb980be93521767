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
// Whether a key is one of the extended keys of the keyboard (the arrows, Home, End, Page Up,
// Page Down, Insert, Delete, the right-hand Control and Alt, the Windows keys, the menu key), whose
// events carry KEYEVENTF_EXTENDEDKEY. Without the flag Windows takes the navigation keys for the
// numeric keypad's, whose meaning depends on Num Lock.
bool is_extended_key(std::uint16_t vk);
// One ASCII letter a-z (the upper-case letter's code) or digit 0-9 (its own code).
std::optional<std::uint16_t> letter_or_digit_key(std::string_view text);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "os/input.h"

namespace sh {

// Modifiers in the order written (duplicates kept) and the base key.
struct KeyChord {
  std::vector<std::uint16_t> modifiers;
  std::uint16_t base = 0;
};

// Pieces between "+" signs, trimmed, empty ones dropped: modifiers, then one base key.
std::expected<KeyChord, std::string> parse_key_chord(std::string_view chord);

// Parses the chord (already trimmed and lower-cased), then presses the modifiers in order, the
// base key down and up, and releases the modifiers in reverse, with the scan codes of `layout`.
// Nothing is sent unless the whole chord parses; after a failed event, the keys still down are
// released before the error returns.
std::expected<void, std::string> press_chord(os::Input& input, os::KeyboardLayout layout,
                                             std::string_view chord);

}  // namespace sh

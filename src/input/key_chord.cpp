#include "input/key_chord.h"

#include <ranges>

#include "common/text.h"
#include "input/held_inputs.h"
#include "input/key_tables.h"

namespace sh {
namespace {

std::vector<std::string_view> chord_pieces(std::string_view chord) {
  std::vector<std::string_view> pieces;
  for (const auto piece : std::views::split(chord, '+')) {
    const std::string_view trimmed = trim_unicode_whitespace(std::string_view(piece.begin(), piece.end()));
    if (!trimmed.empty()) pieces.push_back(trimmed);
  }
  return pieces;
}

std::optional<std::uint16_t> chord_base_key(std::string_view piece) {
  if (const auto named = find_named_key(piece)) {
    if (named->chord_base) return named->vk;
    return std::nullopt;
  }
  return letter_or_digit_key(piece);
}

SendResult send_chord(HeldInputs& held, const KeyChord& chord, os::KeyboardLayout layout) {
  for (const std::uint16_t modifier : chord.modifiers) {
    if (auto down = held.key_down(modifier, layout); !down) return down;
  }
  if (auto down = held.key_down(chord.base, layout); !down) return down;
  if (auto up = held.key_up(chord.base, layout); !up) return up;
  for (const std::uint16_t modifier : std::views::reverse(chord.modifiers)) {
    if (auto up = held.key_up(modifier, layout); !up) return up;
  }
  return {};
}

}  // namespace

std::expected<KeyChord, std::string> parse_key_chord(std::string_view chord) {
  const std::vector<std::string_view> pieces = chord_pieces(chord);
  if (pieces.size() < 2) return std::unexpected("Unsupported key chord: " + std::string(chord));
  KeyChord parsed;
  for (const std::string_view piece : pieces | std::views::take(pieces.size() - 1)) {
    const auto modifier = find_modifier(piece);
    if (!modifier) return std::unexpected("Unsupported key modifier: " + std::string(piece));
    parsed.modifiers.push_back(*modifier);
  }
  const auto base = chord_base_key(pieces.back());
  if (!base) return std::unexpected("Unsupported chord base key: " + std::string(pieces.back()));
  parsed.base = *base;
  return parsed;
}

std::expected<void, std::string> press_chord(os::Input& input, os::KeyboardLayout layout,
                                             std::string_view chord) {
  const auto parsed = parse_key_chord(chord);
  if (!parsed) return std::unexpected(parsed.error());
  HeldInputs held(input);
  return send_chord(held, *parsed, layout);
}

}  // namespace sh

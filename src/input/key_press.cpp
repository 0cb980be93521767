#include "input/key_press.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/text.h"
#include "input/held_inputs.h"
#include "input/input_events.h"
#include "input/key_chord.h"
#include "input/key_tables.h"
#include "input/text_entry.h"

namespace sh {
namespace {

std::optional<std::uint16_t> single_key(std::string_view normalised) {
  if (const auto named = find_named_key(normalised)) return named->vk;
  return letter_or_digit_key(normalised);
}

SendResult tap_key(os::Input& input, os::KeyboardLayout layout, std::uint16_t vk) {
  HeldInputs held(input);
  if (auto down = held.key_down(vk, layout); !down) return down;
  return held.key_up(vk, layout);
}

nlohmann::json key_reply(std::string_view key) {
  return nlohmann::json{{"key", key}, {"native", true}, {"ok", true}};
}

}  // namespace

JsonReply press_key(os::Platform& platform, ClipboardPaste& paste, std::string_view key) {
  const std::string normalised = ascii_lower(trim_unicode_whitespace(key));
  if (normalised.find('+') != std::string::npos) {
    const os::KeyboardLayout layout = foreground_keyboard_layout(platform.windowing, platform.input);
    if (auto pressed = press_chord(platform.input, layout, normalised); !pressed) {
      return std::unexpected(std::move(pressed.error()));
    }
    nlohmann::json reply = key_reply(key);
    reply["chord"] = true;
    return reply;
  }
  if (const auto vk = single_key(normalised)) {
    const os::KeyboardLayout layout = foreground_keyboard_layout(platform.windowing, platform.input);
    if (auto tapped = tap_key(platform.input, layout, *vk); !tapped)
      return std::unexpected(std::move(tapped.error()));
    return key_reply(key);
  }
  if (count_code_points(normalised) == 1) {
    if (auto typed = type_text(platform, paste, normalised); !typed)
      return std::unexpected(std::move(typed.error()));
    return key_reply(key);
  }
  return std::unexpected("Unsupported key: " + std::string(key));
}

}  // namespace sh

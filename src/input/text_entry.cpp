#include "input/text_entry.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "input/input_events.h"

namespace sh {
namespace {

// The byte length of the UTF-8 character that starts the text.
std::size_t leading_character_size(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(size, text.size());
}

SendResult type_character(os::Input& input, std::string_view character) {
  for (const char16_t unit : utf8_to_utf16(character)) {
    if (auto down = send_unicode_unit(input, unit, false); !down) return down;
    if (auto up = send_unicode_unit(input, unit, true); !up) return up;
  }
  return {};
}

// The byte length of the prefix whose characters all went in: the whole text unless an event
// was refused.
std::size_t type_unicode_characters(os::Input& input, std::string_view text) {
  std::size_t entered = 0;
  while (entered < text.size()) {
    const std::string_view character = text.substr(entered, leading_character_size(text.substr(entered)));
    if (!type_character(input, character)) return entered;
    entered += character.size();
  }
  return entered;
}

}  // namespace

JsonReply type_text(os::Platform& platform, ClipboardPaste& paste, std::string_view text) {
  const std::size_t entered = type_unicode_characters(platform.input, text);
  const bool pasted = entered < text.size();
  if (pasted) {
    const os::KeyboardLayout layout = foreground_keyboard_layout(platform.windowing, platform.input);
    if (auto pasting = paste.paste(platform.input, layout, text.substr(entered)); !pasting) {
      return std::unexpected(std::move(pasting.error()));
    }
  }
  return nlohmann::json{{"length", count_code_points(text)},
                        {"method", pasted ? "clipboard_paste" : "unicode_input"},
                        {"native", true},
                        {"ok", true}};
}

}  // namespace sh

#include "input/clipboard_paste.h"

#include <cstdint>

#include "input/clipboard_text.h"
#include "input/input_events.h"
#include "input/key_chord.h"

namespace sh {
namespace {

constexpr std::uint32_t kPasteSettleMs = 30;

}  // namespace

std::expected<void, std::string> paste_text(os::Platform& platform, std::string_view text) {
  const auto saved = read_clipboard_text(platform.clipboard, platform.clock);
  if (!saved)
    return std::unexpected("Failed to snapshot clipboard text before remote paste: " + saved.error());
  if (auto staged = write_clipboard_text(platform.clipboard, platform.clock, text); !staged) {
    return std::unexpected("Failed to stage clipboard text for remote paste: " + staged.error());
  }
  platform.clock.sleep_ms(kPasteSettleMs);
  auto pasted =
      press_chord(platform.input, foreground_keyboard_layout(platform.windowing, platform.input), "ctrl+v");
  platform.clock.sleep_ms(kPasteSettleMs);
  if (*saved) static_cast<void>(write_clipboard_text(platform.clipboard, platform.clock, **saved));
  return pasted;
}

}  // namespace sh

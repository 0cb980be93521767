#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "os/input.h"

namespace sh::sim {

// One thing the simulated desktop saw happen, in order: an input record exactly as passed to
// SendInput, a cursor placement, a sleep (logged by a test's process facility), or a clipboard
// operation. `succeeded` is false for a refused event or a failed operation.
struct SimEvent {
  enum class Kind {
    input,
    set_cursor,
    sleep,
    clipboard_open,
    clipboard_close,
    clipboard_read,
    clipboard_write,
    clipboard_stage
  };
  Kind kind = Kind::input;
  os::InputRecord record;  // input
  std::int32_t x = 0;      // set_cursor
  std::int32_t y = 0;
  std::uint32_t milliseconds = 0;  // sleep
  std::u16string text;  // clipboard_write, clipboard_stage: the text placed; clipboard_read: the text read
  bool succeeded = true;
  friend bool operator==(const SimEvent&, const SimEvent&) = default;

  static SimEvent input(const os::InputRecord& record, bool inserted = true) {
    SimEvent event;
    event.record = record;
    event.succeeded = inserted;
    return event;
  }
  static SimEvent set_cursor(std::int32_t x, std::int32_t y, bool placed = true) {
    SimEvent event;
    event.kind = Kind::set_cursor;
    event.x = x;
    event.y = y;
    event.succeeded = placed;
    return event;
  }
  static SimEvent sleep(std::uint32_t milliseconds) {
    SimEvent event;
    event.kind = Kind::sleep;
    event.milliseconds = milliseconds;
    return event;
  }
  static SimEvent clipboard(Kind kind, std::u16string text = {}, bool succeeded = true) {
    SimEvent event;
    event.kind = kind;
    event.text = std::move(text);
    event.succeeded = succeeded;
    return event;
  }
};

// What MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX, layout) answers with a US keyboard layout on
// Windows: scan codes of set 1, extended keys with the 0xE0 prefix.
std::map<std::uint16_t, std::uint16_t> us_keyboard_layout();
// The input locale of US English with its US layout.
inline constexpr os::KeyboardLayout kUsKeyboardLayout = 0x04090409;

// Pointer, keyboard and clipboard state with failure knobs.
struct SimInputState {
  std::int32_t cursor_x = 0;
  std::int32_t cursor_y = 0;
  bool cursor_showing = true;
  // The latest events, oldest first: at least the last kLogWindow, never more than twice that,
  // so a long soak neither grows without bound nor stalls on one huge reallocation.
  std::vector<SimEvent> log;
  static constexpr std::size_t kLogWindow = 4096;

  void record(SimEvent event) {
    if (log.size() >= 2 * kLogWindow) log.erase(log.begin(), log.begin() + kLogWindow);
    log.push_back(std::move(event));
  }

  // Scan codes by layout and virtual key; a layout or key missing from the maps has none (0).
  std::map<os::KeyboardLayout, std::map<std::uint16_t, std::uint16_t>> keyboard_layouts{
      {kUsKeyboardLayout, us_keyboard_layout()}};
  // The layout of each thread; threads not listed, the helper's own among them, use the default.
  std::map<std::uint32_t, os::KeyboardLayout> thread_keyboard_layouts;
  os::KeyboardLayout default_keyboard_layout = kUsKeyboardLayout;

  std::uint32_t inputs_sent = 0;               // SendInput calls so far
  std::optional<std::uint32_t> fail_input_at;  // the n-th SendInput call (1-based) inserts nothing
  bool fail_all_inputs_from_there = false;     // and every later one too
  bool set_cursor_pos_fails = false;

  std::optional<std::u16string> clipboard_text;  // CF_UNICODETEXT
  bool clipboard_has_image = false;
  // Whether the helper's clipboard owner placed what the clipboard holds: no other program has
  // emptied it since.
  bool clipboard_owned = false;
  // A staged text: its data is withheld until a program reads it (delayed rendering), and
  // `clipboard_on_read` is called then.
  bool clipboard_text_withheld = false;
  std::function<void()> clipboard_on_read;
  // The clipboard holds the formats that keep monitors, history and the cloud clipboard away.
  bool clipboard_private = false;
  std::uint32_t clipboard_held_attempts = 0;  // the next k open attempts fail
  std::uint32_t clipboard_writes = 0;         // write and stage attempts so far
  // These write or stage attempts (1-based) fail, after emptying the clipboard.
  std::set<std::uint32_t> failing_clipboard_writes;
  bool clipboard_open = false;
};

}  // namespace sh::sim

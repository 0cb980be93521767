#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/input.h"

namespace sh::sim {

// One thing the simulated desktop saw happen, in order: an input record, a cursor placement,
// a sleep, or a clipboard operation.
struct SimEvent {
  enum class Kind { input, set_cursor, sleep, clipboard_read, clipboard_write };
  Kind kind = Kind::input;
  os::InputRecord record;  // input
  std::int32_t x = 0;      // set_cursor
  std::int32_t y = 0;
  std::uint32_t milliseconds = 0;  // sleep
  std::u16string text;             // clipboard_write
  bool succeeded = true;
  friend bool operator==(const SimEvent&, const SimEvent&) = default;
};

// Pointer, keyboard and clipboard state with failure knobs.
struct SimInputState {
  std::int32_t cursor_x = 0;
  std::int32_t cursor_y = 0;
  bool cursor_showing = true;
  std::vector<SimEvent> log;

  std::uint32_t inputs_sent = 0;               // SendInput calls so far
  std::optional<std::uint32_t> fail_input_at;  // the n-th SendInput call (1-based) inserts nothing
  bool fail_all_inputs_from_there = false;     // and every later one too
  bool set_cursor_pos_fails = false;

  std::optional<std::u16string> clipboard_text;  // CF_UNICODETEXT
  bool clipboard_has_image = false;
  std::uint32_t clipboard_held_attempts = 0;  // the next k open attempts fail
  bool clipboard_write_fails = false;
  bool clipboard_open = false;
};

}  // namespace sh::sim

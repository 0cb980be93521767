#include "os/sim/sim_input.h"

#include <mutex>
#include <string_view>

namespace sh::sim {
namespace {

bool refuses_input(const SimInputState& state) {
  if (!state.fail_input_at) return false;
  const std::uint32_t failing = *state.fail_input_at;
  return state.inputs_sent == failing || (state.fail_all_inputs_from_there && state.inputs_sent > failing);
}

}  // namespace

std::map<std::uint16_t, std::uint16_t> us_keyboard_layout() {
  std::map<std::uint16_t, std::uint16_t> layout{
      {0x08, 0x0E},   {0x09, 0x0F},   {0x0D, 0x1C},   {0x10, 0x2A},   {0x11, 0x1D},   {0x12, 0x38},
      {0x1B, 0x01},   {0x20, 0x39},   {0x21, 0xE049}, {0x22, 0xE051}, {0x23, 0xE04F}, {0x24, 0xE047},
      {0x25, 0xE04B}, {0x26, 0xE048}, {0x27, 0xE04D}, {0x28, 0xE050}, {0x2D, 0xE052}, {0x2E, 0xE053},
      {0x5B, 0xE05B}, {0x5C, 0xE05C}, {0x5D, 0xE05D}, {0x73, 0x3E},   {0x74, 0x3F},   {0xA0, 0x2A},
      {0xA1, 0x36},   {0xA2, 0x1D},   {0xA3, 0xE01D}, {0xA4, 0x38},   {0xA5, 0xE038},
  };
  // The letter rows from scan code 0x10 on ('.' for the codes of other keys), and the digit row
  // 1 to 9, then 0.
  constexpr std::string_view kLetters = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    if (kLetters[i] != '.')
      layout[static_cast<std::uint16_t>(kLetters[i])] = static_cast<std::uint16_t>(0x10 + i);
  }
  for (std::uint16_t digit = 1; digit <= 9; ++digit)
    layout[static_cast<std::uint16_t>('0' + digit)] = static_cast<std::uint16_t>(digit + 1);
  layout['0'] = 0x0B;
  return layout;
}

std::uint32_t SimInput::send_input(const os::InputRecord& record) {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  ++state.inputs_sent;
  const bool inserted = !refuses_input(state);
  state.record(SimEvent::input(record, inserted));
  return inserted ? 1 : 0;
}

bool SimInput::set_cursor_pos(std::int32_t x, std::int32_t y) {
  std::lock_guard lock(desktop_.mutex);
  SimInputState& state = desktop_.input;
  const bool placed = !state.set_cursor_pos_fails;
  state.record(SimEvent::set_cursor(x, y, placed));
  if (placed) {
    state.cursor_x = x;
    state.cursor_y = y;
  }
  return placed;
}

os::KeyboardLayout SimInput::keyboard_layout(std::uint32_t thread_id) {
  std::lock_guard lock(desktop_.mutex);
  const SimInputState& state = desktop_.input;
  const auto found = state.thread_keyboard_layouts.find(thread_id);
  return found == state.thread_keyboard_layouts.end() ? state.default_keyboard_layout : found->second;
}

std::uint16_t SimInput::map_virtual_key_to_scan_code(std::uint16_t vk, os::KeyboardLayout layout) {
  std::lock_guard lock(desktop_.mutex);
  const auto& layouts = desktop_.input.keyboard_layouts;
  const auto keys = layouts.find(layout);
  if (keys == layouts.end()) return 0;
  const auto found = keys->second.find(vk);
  return found == keys->second.end() ? 0 : found->second;
}

}  // namespace sh::sim

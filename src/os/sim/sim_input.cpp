#include "os/sim/sim_input.h"

#include <mutex>

namespace sh::sim {
namespace {

bool refuses_input(const SimInputState& state) {
  if (!state.fail_input_at) return false;
  const std::uint32_t failing = *state.fail_input_at;
  return state.inputs_sent == failing || (state.fail_all_inputs_from_there && state.inputs_sent > failing);
}

}  // namespace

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

}  // namespace sh::sim

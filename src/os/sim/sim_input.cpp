#include "os/sim/sim_input.h"

namespace sh::sim {

std::uint32_t SimInput::send_input(const os::InputRecord&) {
  return {};
}
bool SimInput::set_cursor_pos(std::int32_t, std::int32_t) {
  return {};
}

}  // namespace sh::sim

#include "os/sim/sim_displays.h"

namespace sh::sim {

std::expected<std::vector<os::MonitorHandle>, os::OsError> SimDisplays::enumerate_monitors() {
  return {};
}
std::optional<os::MonitorInfo> SimDisplays::monitor_info(os::MonitorHandle) {
  return {};
}
os::VirtualScreen SimDisplays::virtual_screen() {
  return {};
}

}  // namespace sh::sim

#include "os/sim/sim_scenario.h"

namespace sh::sim {

std::unique_ptr<SimDesktop> default_scenario() {
  auto desktop = std::make_unique<SimDesktop>();
  desktop->windows.monitors.push_back(
      SimMonitor{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, u"\\\\.\\DISPLAY1"});
  return desktop;
}

std::expected<std::unique_ptr<SimDesktop>, std::string> load_scenario_from_environment() {
  return default_scenario();
}

}  // namespace sh::sim

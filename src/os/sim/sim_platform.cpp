#include "os/sim/sim_platform.h"

#include "os/sim/sim_scenario.h"

namespace sh::sim {

SimPlatform::SimPlatform(std::unique_ptr<SimDesktop> desktop, SimClock::Mode clock_mode)
    : desktop_(std::move(desktop)),
      clock_(*desktop_, clock_mode),
      windowing_(*desktop_),
      displays_(*desktop_),
      screen_copy_(*desktop_),
      duplication_(*desktop_, clock_),
      graphics_capture_(*desktop_, clock_),
      input_(*desktop_),
      clipboard_(*desktop_),
      automation_(*desktop_, clock_),
      identity_(*desktop_),
      platform_{process_,          clock_, windowing_, displays_,   screen_copy_, duplication_,
                graphics_capture_, input_, clipboard_, automation_, identity_} {}

}  // namespace sh::sim

namespace sh::os {

std::expected<std::unique_ptr<PlatformInstance>, std::string> make_platform() {
  auto desktop = sim::load_scenario_from_environment();
  if (!desktop) return std::unexpected(desktop.error());
  return std::make_unique<sim::SimPlatform>(std::move(*desktop), sim::SimClock::Mode::real_time);
}

}  // namespace sh::os

#pragma once

#include <expected>
#include <memory>
#include <string>

#include "os/sim/sim_desktop.h"

namespace sh::sim {

// The default session: one 1920 x 1080 primary monitor with a few windows.
std::unique_ptr<SimDesktop> default_scenario();

// The scenario of the file named by MIROVALE_REMOTE_SIM_SCENARIO, else the default one; an
// error text when the file cannot be read or parsed.
std::expected<std::unique_ptr<SimDesktop>, std::string> load_scenario_from_environment();

}  // namespace sh::sim

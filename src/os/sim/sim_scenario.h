#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "os/sim/sim_desktop.h"

namespace sh::sim {

// The default session: one 1920 x 1080 primary monitor with a few windows.
std::unique_ptr<SimDesktop> default_scenario();

// A session from scenario JSON (the format of docs/sim-scenario.md); an error text naming the
// first problem and where it lies.
std::expected<std::unique_ptr<SimDesktop>, std::string> parse_scenario(std::string_view json_text);

// The session of a scenario file; a one-line error text when it cannot be read or parsed.
std::expected<std::unique_ptr<SimDesktop>, std::string> load_scenario_file(const std::filesystem::path& path);

// The scenario of the file named by MIROVALE_REMOTE_SIM_SCENARIO, else the default one; an
// error text when the file cannot be read or parsed.
std::expected<std::unique_ptr<SimDesktop>, std::string> load_scenario_from_environment();

}  // namespace sh::sim

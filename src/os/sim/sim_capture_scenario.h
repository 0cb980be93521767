#pragma once

#include <nlohmann/json_fwd.hpp>

#include "os/sim/sim_capture_state.h"
#include "os/sim/sim_scenario_reader.h"

namespace sh::sim {

// The `graphicsCapture` section of a scenario: what the platform answers about Windows Graphics
// Capture, how session starts fail, and the frames every new session delivers
// (docs/sim-scenario.md). Members left out keep `state` as it is.
void read_graphics_capture(ScenarioReader& reader, const nlohmann::json& section,
                           SimGraphicsCaptureState& state);

}  // namespace sh::sim

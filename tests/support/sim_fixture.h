#pragma once

#include <memory>

#include "os/sim/sim_platform.h"
#include "os/sim/sim_scenario.h"

namespace sh::testing {

// A simulated platform over an empty desktop (no monitors, no windows) or a given one.
inline std::unique_ptr<sim::SimPlatform> make_sim_platform(
    std::unique_ptr<sim::SimDesktop> desktop = nullptr) {
  if (!desktop) desktop = std::make_unique<sim::SimDesktop>();
  return std::make_unique<sim::SimPlatform>(std::move(desktop));
}

}  // namespace sh::testing

#pragma once

#include "os/duplication.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// Duplications of the simulated monitors, answering from SimDuplicationState's script.
class SimDuplication final : public os::Duplication {
 public:
  explicit SimDuplication(SimDesktop& desktop) : desktop_(desktop) {}
  std::expected<std::unique_ptr<os::OutputDuplication>, os::DuplicationError> open(
      os::MonitorHandle monitor) override;

 private:
  SimDesktop& desktop_;
};

}  // namespace sh::sim

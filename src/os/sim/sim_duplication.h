#pragma once

#include "os/duplication.h"
#include "os/sim/sim_clock.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// Duplications of the simulated monitors, answering from SimDuplicationState's script. A timed-out
// acquisition passes its whole timeout on the clock.
class SimDuplication final : public os::Duplication {
 public:
  SimDuplication(SimDesktop& desktop, SimClock& clock) : desktop_(desktop), clock_(clock) {}
  std::expected<std::unique_ptr<os::OutputDuplication>, os::FailedCall> open(
      os::MonitorHandle monitor) override;

 private:
  SimDesktop& desktop_;
  SimClock& clock_;
};

}  // namespace sh::sim

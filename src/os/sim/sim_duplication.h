#pragma once

#include "os/duplication.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

class SimDuplication final : public os::Duplication {
 public:
  explicit SimDuplication(SimDesktop& desktop) : desktop_(desktop) {}
  std::expected<std::unique_ptr<os::OutputDuplication>, os::OsError> open(os::MonitorHandle monitor) override;

 private:
  SimDesktop& desktop_;
};

}  // namespace sh::sim

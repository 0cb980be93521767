#pragma once

#include "os/displays.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

class SimDisplays final : public os::Displays {
 public:
  explicit SimDisplays(SimDesktop& desktop) : desktop_(desktop) {}
  std::expected<std::vector<os::MonitorHandle>, OsError> enumerate_monitors() override;
  std::optional<os::MonitorInfo> monitor_info(os::MonitorHandle monitor) override;
  Region virtual_screen() override;
  std::expected<void, OsError> set_process_dpi_awareness_per_monitor_v2() override;

 private:
  SimDesktop& desktop_;
};

}  // namespace sh::sim

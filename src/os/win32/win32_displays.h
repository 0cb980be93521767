#pragma once

#include "os/displays.h"

namespace sh::win32 {

class Win32Displays final : public os::Displays {
 public:
  std::expected<std::vector<os::MonitorHandle>, OsError> enumerate_monitors() override;
  std::optional<os::MonitorInfo> monitor_info(os::MonitorHandle monitor) override;
  Region virtual_screen() override;
  std::expected<void, OsError> set_process_dpi_awareness_per_monitor_v2() override;
};

}  // namespace sh::win32

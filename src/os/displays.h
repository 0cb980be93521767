#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "os/types.h"

namespace sh::os {

struct MonitorInfo {
  Rect monitor;
  Rect work;
  std::uint32_t flags = 0;               // MONITORINFOF_PRIMARY is bit 0
  std::array<char16_t, 32> device = {};  // szDevice, NUL-padded
};

// Display monitors and the virtual screen. Thread-safe (captures run on two threads).
class Displays {
 public:
  virtual ~Displays() = default;

  // Monitors in the order EnumDisplayMonitors reports them; an error when it returns FALSE.
  virtual std::expected<std::vector<MonitorHandle>, OsError> enumerate_monitors() = 0;
  // GetMonitorInfoW with a MONITORINFOEXW; none when the call fails.
  virtual std::optional<MonitorInfo> monitor_info(MonitorHandle monitor) = 0;
  // GetSystemMetrics of SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN, SM_CXVIRTUALSCREEN, SM_CYVIRTUALSCREEN.
  virtual Region virtual_screen() = 0;
  // SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2): window, monitor and
  // screen coordinates are physical pixels from then on, for the whole process. An error when the
  // system refuses, lacks the call, or the process's awareness is already set.
  virtual std::expected<void, OsError> set_process_dpi_awareness_per_monitor_v2() = 0;
};

}  // namespace sh::os

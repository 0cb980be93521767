#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/types.h"

namespace sh::sim {

struct SimWindow {
  os::WindowHandle handle = 0;
  os::WindowHandle parent = 0;  // 0 for a top-level window
  std::u16string title;
  std::u16string class_name;
  os::Rect rect;
  std::uint32_t process_id = 0;
  bool visible = true;
  std::uint32_t color = 0xFF808080;  // fill colour, 0xAARRGGBB
};

struct SimMonitor {
  os::MonitorHandle handle = 0;
  os::Rect monitor;
  os::Rect work;
  bool primary = false;
  std::u16string device;
};

// Windows (top-level ones in z-order, topmost first), monitors, foreground and their failures.
struct SimWindowsState {
  std::vector<SimMonitor> monitors;
  std::vector<SimWindow> windows;
  os::WindowHandle foreground = 0;

  std::optional<os::OsError> enumerate_windows_error;  // EnumWindows fails with this
  bool enumerate_monitors_fails = false;
  bool set_foreground_refuses = false;
};

}  // namespace sh::sim

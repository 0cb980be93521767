#include "os/win32/win32_displays.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "os/win32/win32_dpi_awareness.h"
#include "os/win32/win32_process.h"

namespace sh::win32 {
namespace {

static_assert(sizeof(MONITORINFOEXW) == 104, "MONITORINFOEXW has the size the system expects");

HMONITOR to_hmonitor(os::MonitorHandle monitor) {
  return reinterpret_cast<HMONITOR>(static_cast<std::intptr_t>(monitor));
}

os::MonitorHandle to_handle(HMONITOR monitor) {
  return static_cast<os::MonitorHandle>(reinterpret_cast<std::intptr_t>(monitor));
}

Rect to_rect(const RECT& rect) {
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<os::MonitorHandle>*>(list)->push_back(to_handle(monitor));
  return TRUE;
}

}  // namespace

std::expected<std::vector<os::MonitorHandle>, OsError> Win32Displays::enumerate_monitors() {
  std::vector<os::MonitorHandle> monitors;
  if (!EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors))) {
    return std::unexpected(last_error(GetLastError()));
  }
  return monitors;
}

std::optional<os::MonitorInfo> Win32Displays::monitor_info(os::MonitorHandle monitor) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(to_hmonitor(monitor), &info)) return std::nullopt;
  os::MonitorInfo result{to_rect(info.rcMonitor), to_rect(info.rcWork), info.dwFlags, {}};
  std::copy(std::begin(info.szDevice), std::end(info.szDevice), result.device.begin());
  return result;
}

Region Win32Displays::virtual_screen() {
  return Region{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::expected<void, OsError> Win32Displays::set_process_dpi_awareness_per_monitor_v2() {
  const std::uint32_t error = set_process_per_monitor_aware_v2();
  if (error == 0) return {};
  return std::unexpected(last_error(error));
}

}  // namespace sh::win32

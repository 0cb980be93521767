#include "os/sim/sim_displays.h"

#include <algorithm>
#include <mutex>

namespace sh::sim {

std::expected<std::vector<os::MonitorHandle>, OsError> SimDisplays::enumerate_monitors() {
  std::lock_guard lock(desktop_.mutex);
  const SimWindowsState& state = desktop_.windows;
  if (state.enumerate_monitors_fails) return std::unexpected(OsError{0, false, "EnumDisplayMonitors failed"});
  std::vector<os::MonitorHandle> handles;
  for (const SimMonitor& monitor : state.monitors) handles.push_back(monitor.handle);
  return handles;
}

std::optional<os::MonitorInfo> SimDisplays::monitor_info(os::MonitorHandle monitor) {
  std::lock_guard lock(desktop_.mutex);
  const auto& monitors = desktop_.windows.monitors;
  const auto found = std::ranges::find(monitors, monitor, &SimMonitor::handle);
  if (found == monitors.end() || found->info_fails) return std::nullopt;
  os::MonitorInfo info{found->monitor, found->work, found->primary ? 1u : 0u, {}};
  const std::size_t units = std::min(found->device.size(), info.device.size());
  std::copy_n(found->device.begin(), units, info.device.begin());
  return info;
}

// The bounding rectangle of all monitors, as the system metrics report it.
Region SimDisplays::virtual_screen() {
  std::lock_guard lock(desktop_.mutex);
  const auto& monitors = desktop_.windows.monitors;
  if (monitors.empty()) return {};
  Rect bounds = monitors.front().monitor;
  for (const SimMonitor& monitor : monitors) {
    bounds.left = std::min(bounds.left, monitor.monitor.left);
    bounds.top = std::min(bounds.top, monitor.monitor.top);
    bounds.right = std::max(bounds.right, monitor.monitor.right);
    bounds.bottom = std::max(bounds.bottom, monitor.monitor.bottom);
  }
  return Region{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

std::expected<void, OsError> SimDisplays::set_process_dpi_awareness_per_monitor_v2() {
  std::lock_guard lock(desktop_.mutex);
  SimWindowsState& state = desktop_.windows;
  ++state.dpi_awareness_calls;
  if (state.dpi_awareness_error) return std::unexpected(*state.dpi_awareness_error);
  return {};
}

}  // namespace sh::sim

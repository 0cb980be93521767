#include "os/win32/win32_displays.h"

namespace sh::win32 {

std::expected<std::vector<os::MonitorHandle>, os::OsError> Win32Displays::enumerate_monitors() {
  return {};
}
std::optional<os::MonitorInfo> Win32Displays::monitor_info(os::MonitorHandle) {
  return {};
}
os::VirtualScreen Win32Displays::virtual_screen() {
  return {};
}

}  // namespace sh::win32

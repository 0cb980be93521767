#include "desktop/monitor_enumeration.h"

#include <algorithm>
#include <string_view>

#include "common/text.h"

namespace sh {
namespace {

// szDevice up to its first NUL (all of it when there is none).
std::optional<std::string> device_name(const os::MonitorInfo& info) {
  const std::u16string_view device(info.device.data(), info.device.size());
  return system_text(device.substr(0, device.find(u'\0')));
}

constexpr std::uint32_t kPrimaryMonitorFlag = 1;  // MONITORINFOF_PRIMARY

}  // namespace

std::expected<std::vector<MonitorEntry>, std::string> enumerate_monitors(os::Displays& displays) {
  const auto monitors = displays.enumerate_monitors();
  if (!monitors) return std::unexpected("EnumDisplayMonitors failed");
  std::vector<MonitorEntry> entries;
  for (const os::MonitorHandle monitor : *monitors) {
    const auto info = displays.monitor_info(monitor);
    if (!info) continue;
    entries.push_back(MonitorEntry{std::to_string(entries.size() + 1), device_name(*info), monitor,
                                   info->monitor, info->work, (info->flags & kPrimaryMonitorFlag) != 0});
  }
  return entries;
}

MonitorLookup find_monitor(os::Displays& displays, const std::optional<std::string>& monitor_id) {
  auto entries = enumerate_monitors(displays);
  if (!entries) return std::unexpected(entries.error());
  const std::string_view id = monitor_id ? trim_unicode_whitespace(*monitor_id) : std::string_view{};
  if (!id.empty()) {
    const auto found = std::ranges::find(*entries, id, &MonitorEntry::id);
    if (found == entries->end()) return std::nullopt;
    return *found;
  }
  const auto primary = std::ranges::find(*entries, true, &MonitorEntry::is_primary);
  if (primary != entries->end()) return *primary;
  if (entries->empty()) return std::nullopt;
  return entries->front();
}

}  // namespace sh

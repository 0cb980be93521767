#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "desktop/monitor_entry.h"
#include "os/displays.h"

namespace sh {

// The monitors whose information can be read, in the system's order, with consecutive ids from
// "1"; "EnumDisplayMonitors failed" when the enumeration fails. Nothing is cached.
std::expected<std::vector<MonitorEntry>, std::string> enumerate_monitors(os::Displays& displays);

// A found monitor, none when nothing matched, or the enumeration's error text.
using MonitorLookup = std::expected<std::optional<MonitorEntry>, std::string>;

// Resolves a request's monitor from a fresh enumeration: a non-blank `monitor_id` names the
// monitor whose id equals it (trimmed) byte for byte; without one, the primary monitor, else the
// first. What "not found" means is the caller's decision.
MonitorLookup find_monitor(os::Displays& displays, const std::optional<std::string>& monitor_id);

}  // namespace sh

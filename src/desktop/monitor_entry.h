#pragma once

#include <optional>
#include <string>

#include "os/types.h"

namespace sh {

// One listed monitor, as one enumeration pass saw it; kept only for a request.
struct MonitorEntry {
  // The 1-based position in this enumeration as decimal text: names the n-th monitor now, not
  // a stable identity.
  std::string id;
  std::optional<std::string> device_name;  // trimmed GDI device name; none when blank
  os::MonitorHandle handle = 0;
  Rect bounds;     // rcMonitor
  Rect work_area;  // rcWork
  bool is_primary = false;
  friend bool operator==(const MonitorEntry&, const MonitorEntry&) = default;
};

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "common/json_reply.h"
#include "desktop/monitor_entry.h"
#include "os/displays.h"

namespace sh {

// The JSON record of a listed monitor (its handle stays out).
nlohmann::json monitor_record(const MonitorEntry& entry);

// The worker of GET /monitors: every listed monitor's record in enumeration order.
JsonReply list_monitors(os::Displays& displays);

}  // namespace sh

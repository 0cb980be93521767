#pragma once

#include <nlohmann/json.hpp>

#include "os/windowing.h"

namespace sh {

// The worker of GET /state: the foreground window's id and title (null when there is no
// foreground window; the title also when it is blank), and the two session members, which are
// always null because no input-desktop or lock-state query is made. It cannot fail.
nlohmann::json session_state(os::Windowing& windowing);

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "os/windowing.h"

namespace sh {

// The worker of GET /state: the foreground window's id and title (null when there is no
// foreground window; the title also when it is blank), and the two session members, which are
// always null because no input-desktop or lock-state query is made. It cannot fail.
nlohmann::json session_state(os::Windowing& windowing);

// The same members for a foreground window the caller has already read (0 for none).
nlohmann::json session_state_of(os::Windowing& windowing, os::WindowHandle foreground);

// The two session members alone, `inputDesktop` and `sessionLocked`, both null: part of the
// window list and the inspection replies too.
nlohmann::json session_members();

}  // namespace sh

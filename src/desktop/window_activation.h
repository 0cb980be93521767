#pragma once

#include <optional>
#include <string>

#include "common/json_reply.h"
#include "os/windowing.h"

namespace sh {

// The worker of POST /activate-window: finds the window as find_window does ("Window not found"
// when nothing matches), asks for its restore, then asks once for it to become the foreground
// window. A refused foreground change is still a success, with `ok` false. No retry and no
// attempt to gain foreground rights.
JsonReply activate_window(os::Windowing& windowing, const std::optional<std::string>& window_id,
                          const std::optional<std::string>& title_query);

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "common/json_reply.h"
#include "desktop/window_entry.h"
#include "os/windowing.h"

namespace sh {

// The JSON record of a listed window. Its title and class name are read now, so a window that
// has lost its title since the enumeration shows `title` null.
nlohmann::json window_record(os::Windowing& windowing, const WindowEntry& entry, bool is_foreground);

// The worker of GET /windows: every listed window's record in enumeration order, flagged
// against the foreground window read before enumerating.
JsonReply list_windows(os::Windowing& windowing);

}  // namespace sh

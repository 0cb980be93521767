#pragma once

#include <expected>
#include <string>
#include <vector>

#include "desktop/window_entry.h"
#include "os/windowing.h"

namespace sh {

// The top-level windows that are visible, have a non-blank title and a non-empty rectangle,
// in the system's order. Windows that vanish or refuse a call meanwhile are left out. An
// enumeration failure is its os_error_text. Nothing is cached.
std::expected<std::vector<WindowEntry>, std::string> enumerate_windows(os::Windowing& windowing);

}  // namespace sh

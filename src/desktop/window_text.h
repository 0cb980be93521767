#pragma once

#include <optional>
#include <string>

#include "os/types.h"
#include "os/windowing.h"

namespace sh {

// The window id text of every reply: the handle's signed 64-bit value in decimal.
std::string handle_id(os::WindowHandle window);

// The window's title, decoded (U+FFFD for unpaired surrogates) and trimmed of Unicode white
// space; none when the window has no title or only blanks, or has gone.
std::optional<std::string> read_window_title(os::Windowing& windowing, os::WindowHandle window);

// The window's class name, decoded and trimmed as a title; none when empty or unreadable.
std::optional<std::string> read_class_name(os::Windowing& windowing, os::WindowHandle window);

}  // namespace sh

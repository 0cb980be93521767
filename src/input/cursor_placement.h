#pragma once

#include <expected>
#include <string>

#include "os/displays.h"
#include "os/input.h"

namespace sh {

// The coordinates of an absolute move event for a virtual-screen point: the point clamped to
// the virtual screen and scaled so that its last pixel maps to 65535.
Point normalise_to_virtual_screen(const Region& screen, Point point);

// Places the pointer at a virtual-screen point with SetCursorPos; when that fails, with one
// absolute move event over the virtual screen.
std::expected<void, std::string> move_cursor(os::Input& input, os::Displays& displays, Point point);

}  // namespace sh

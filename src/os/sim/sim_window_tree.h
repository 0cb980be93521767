#pragma once

#include "os/sim/sim_windows_state.h"

namespace sh::sim {

// How windows nest on the simulated desktop, shared by the facilities that look at it.

// Whether the point lies in the rectangle (right and bottom edges exclusive).
bool rect_holds(const Rect& rect, Point point);

// Whether the window and all its ancestors are visible; false for an unknown window.
bool is_shown(const SimWindowsState& state, os::WindowHandle window);

// The top-level window that holds `window` (itself when it is one); 0 for an unknown window.
os::WindowHandle root_of(const SimWindowsState& state, os::WindowHandle window);

// How the thread of the window's top-level window answers; an unknown window responds.
SimResponsiveness responsiveness_of(const SimWindowsState& state, os::WindowHandle window);

// The deepest shown window whose rectangle holds the point: the topmost top-level window there,
// then, level by level, the first listed child there. 0 when no window is there.
os::WindowHandle window_at_point(const SimWindowsState& state, Point point);

}  // namespace sh::sim

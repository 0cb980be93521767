#pragma once

#include <span>

#include "capture/image/bgra_frame.h"
#include "common/geometry.h"
#include "os/process.h"
#include "os/windowing.h"

namespace sh {

// Paints black (alpha 255) every listed window of this process whose title contains "remote
// desktop" in any ASCII letter case, where it overlaps `pixels`: a top-down BGRA image of `area`
// of the virtual desktop. Edges saturate at the 32-bit limits; a window reaching past the
// buffer's end is painted up to it. Never fails: without a window list nothing is painted.
void mask_own_windows(os::Windowing& windowing, os::Process& process, const Region& area,
                      std::span<std::uint8_t> pixels);

// The same for a frame whose top-left corner lies at `corner`: `frame` itself when nothing is to
// be painted, else a painted copy, so that a frame shared with a session cache stays as it is.
SharedFrame mask_own_windows(os::Windowing& windowing, os::Process& process, Point corner, SharedFrame frame);

}  // namespace sh

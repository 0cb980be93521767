#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image/bgra_frame.h"
#include "common/geometry.h"
#include "os/displays.h"
#include "os/screen_copy.h"

namespace sh {

// Copies `region` (width and height positive) of the screen with the mouse cursor drawn in:
// width x height BGRA pixels, rows top-down. Keeps the calling thread's GDI objects for the
// rectangle, so the next capture of the same rectangle costs one BitBlt and one copy; another
// rectangle replaces them, and they are released when the thread ends. The result is written
// into `reused_pixels`, a buffer of an earlier capture, so steady captures touch no fresh memory.
std::expected<std::vector<std::uint8_t>, std::string> capture_gdi_region(
    os::ScreenCopy& screen_copy, const Region& region, std::vector<std::uint8_t> reused_pixels = {});

// An area of the screen copied by `capture_gdi_region`: its pixels as a frame of the area's size
// (possibly odd: it is not fitted), and the area on the virtual desktop.
struct GdiCopy {
  BgraFrame frame;
  Region area;
};

// The whole virtual screen, the frame labelled `label`; "Virtual screen metrics are not available"
// when the metrics give no area.
std::expected<GdiCopy, std::string> capture_virtual_screen_gdi(os::Displays& displays,
                                                               os::ScreenCopy& screen_copy,
                                                               std::string label);

// The rectangle `bounds`, the frame labelled `label`; `invalid_bounds` for a rectangle that is
// empty or longer than a region can say on a side (region_of), without touching GDI.
std::expected<GdiCopy, std::string> capture_rect_gdi(os::ScreenCopy& screen_copy, const Rect& bounds,
                                                     std::string label, std::string_view invalid_bounds);

}  // namespace sh

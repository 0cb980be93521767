#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "capture/image/bgra_frame.h"
#include "desktop/monitor_entry.h"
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

struct VirtualScreenPixels {
  Region region;  // the virtual screen as the system metrics give it
  std::vector<std::uint8_t> pixels;
};

// The whole virtual screen through `capture_gdi_region`; "Virtual screen metrics are not
// available" when the metrics give no area.
std::expected<VirtualScreenPixels, std::string> capture_virtual_screen_gdi(
    os::Displays& displays, os::ScreenCopy& screen_copy, std::vector<std::uint8_t> reused_pixels = {});

// The monitor's rectangle through `capture_gdi_region`, as a frame labelled "monitor_gdi_region"
// of the rectangle's size (possibly odd: it is not fitted); "Monitor bounds are invalid" for an
// empty rectangle, without touching GDI.
std::expected<BgraFrame, std::string> capture_monitor_gdi(os::ScreenCopy& screen_copy,
                                                          const MonitorEntry& monitor,
                                                          std::vector<std::uint8_t> reused_pixels = {});

}  // namespace sh

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_sources.h"
#include "capture/captured_image.h"

namespace sh {

// The desktop (capture_desktop_frame) as an image of quality `quality` at most `max_width` wide,
// the GDI copy labelled `gdi_label`, encoded by the desktop's kept image `which`. Its area's
// corner is the desktop frame's, its size the frame's: a composed frame fitted to `max_width`,
// the GDI copy at its own size, shrunk by the encoder.
ImageReply capture_desktop_image(CaptureSources& sources, DesktopImage which,
                                 std::optional<std::uint32_t> max_width, std::uint8_t quality,
                                 std::string_view gdi_label);

// GET /capture-screen: the desktop at quality 85, the GDI copy labelled "desktop_jpeg_native".
ImageReply capture_screen(CaptureSources& sources);

// POST /capture-monitor: the monitor named by `monitor_id` (else the primary) through
// capture_monitor_frame, at its rectangle's corner, encoded by the monitor's kept image; the desktop
// (capture_screen) when it is not found or its rectangle is empty.
ImageReply capture_monitor(CaptureSources& sources, const std::optional<std::string>& monitor_id);

// POST /capture-window: the window find_window resolves through capture_window_frame, at its
// rectangle's corner, with its title read after the capture, encoded by the last window's kept
// image; the desktop (capture_screen) when it
// is not found or its rectangle is empty.
ImageReply capture_window(CaptureSources& sources, const std::optional<std::string>& window_id,
                          const std::optional<std::string>& title_query);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/capture_sources.h"
#include "capture/image/bgra_frame.h"
#include "desktop/monitor_entry.h"

namespace sh {

// The desktop as one frame from the monitors' own frames. One monitor: the first technique in
// monitor_backend_order that delivers, else GDI of the monitor labelled "monitor_gdi_region_"
// with the failure records. Several: each monitor's frame (techniques in order, then GDI) copied
// onto a zero-filled canvas of their bounding box, labelled "desktop_monitor_composite_or_gdi".
// The helper's own remote-desktop windows are painted black, and the frame fitted to
// `max_width`. Fails with "No active monitors available", "Virtual monitor bounds are invalid",
// "Composited monitor frame exceeds desktop bounds" or a GDI capture's text.
std::expected<SharedFrame, std::string> compose_desktop_frame(CaptureSources& sources,
                                                              const std::vector<MonitorEntry>& monitors,
                                                              std::optional<std::uint32_t> max_width);

// Copies `frame` onto a canvas_width x canvas_height canvas with its top-left corner at
// (x, y), rows clipped at the canvas's right and bottom edges. Fails with "Composited monitor
// frame exceeds desktop bounds" when the corner lies outside the canvas or the frame's buffer is
// shorter than its size.
std::expected<void, std::string> copy_onto_canvas(const BgraFrame& frame, std::span<std::uint8_t> canvas,
                                                  std::uint32_t canvas_width, std::uint32_t canvas_height,
                                                  std::uint32_t x, std::uint32_t y);

}  // namespace sh

#pragma once

#include <expected>
#include <string>
#include <vector>

#include "capture/capture_sources.h"
#include "capture/desktop_frame.h"
#include "capture/image/bgra_frame.h"
#include "common/geometry.h"
#include "desktop/monitor_entry.h"

namespace sh {

// The desktop as one frame from the monitors' own frames, each captured through the fall-back
// (capture_fallback.h). One monitor: its frame, labelled by the technique that delivered it or
// "monitor_gdi_region" with the failure records. Several: each monitor's frame copied onto a
// zero-filled canvas of their bounding box, labelled "desktop_monitor_composite_or_gdi". The
// helper's own remote-desktop windows are painted black; the frame keeps its size (a monitor's own
// frame stays the session's shared frame when nothing was painted on it); its corner is the
// monitors' smallest left and top edges. The sessions of monitors not among
// `monitors` are released first. Fails with "No active monitors available",
// "Virtual monitor bounds are invalid", "Composited monitor frame exceeds desktop bounds" or a
// GDI copy's text.
std::expected<DesktopFrame, std::string> compose_desktop_frame(CaptureSources& sources,
                                                               const std::vector<MonitorEntry>& monitors);

// Copies `frame` onto `canvas` with its top-left corner at `at`, rows clipped at the canvas's
// right and bottom edges. Fails with "Composited monitor frame exceeds desktop bounds" when the
// corner lies outside the canvas or either buffer is shorter than its size.
std::expected<void, std::string> copy_onto_canvas(const BgraFrame& frame, Point at, BgraFrame& canvas);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_sources.h"
#include "capture/image/bgra_frame.h"
#include "desktop/monitor_entry.h"
#include "desktop/window_entry.h"

namespace sh {

// Where a capture paints the helper's own remote-desktop windows black (own_window_mask.h).
enum class OwnWindowMask { none, gdi_copy, every_frame };

// How one capture goes through the fall-back.
struct FallbackRules {
  // A WGC session that has started but not delivered a frame yet ends the capture with its error
  // instead of falling through, so that the next request gets the session's frame.
  bool wgc_wait_ends_capture = false;
  OwnWindowMask mask = OwnWindowMask::none;
  // The frame brought to fit_frame's size; without one the frame stays as it came.
  std::optional<FrameFit> fit;
};

// The one fall-back of every monitor, window and composition capture, for a target its caller
// found: its techniques in order (a monitor's from monitor_technique_order, a window's WGC
// session), the frame of the first that delivers being the capture's; when every one fails, a GDI
// copy of the target's rectangle. A monitor's copy is labelled "monitor_gdi_region" followed by a
// record of each failure in the order tried ("_", the technique's label, "_", the
// capture_failure_kind tag of its error), a window's "window_gdi_region". Fails with the copy's
// error, "Monitor bounds are invalid" or "Window bounds are invalid" for a rectangle GDI cannot
// copy. The techniques' sessions are reached through `sources`, one call per technique with the
// target's entry.
std::expected<SharedFrame, std::string> capture_with_fallback(CaptureSources& sources,
                                                              const MonitorEntry& monitor,
                                                              const FallbackRules& rules);
std::expected<SharedFrame, std::string> capture_with_fallback(CaptureSources& sources,
                                                              const WindowEntry& window,
                                                              const FallbackRules& rules);

// A monitor request's frame: a WGC session that has not delivered yet ends the request; the GDI
// copy is masked, a technique's frame only while MIROVALE_REMOTE_VIDEO_MASK_SELF_WINDOWS is
// enabled; the frame is fitted to even dimensions.
std::expected<SharedFrame, std::string> capture_monitor_frame(CaptureSources& sources,
                                                              const MonitorEntry& monitor);

// A window request's frame: never masked, fitted to even dimensions.
std::expected<SharedFrame, std::string> capture_window_frame(CaptureSources& sources,
                                                             const WindowEntry& window);

}  // namespace sh

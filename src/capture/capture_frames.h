#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "capture/capture_sources.h"
#include "capture/image/bgra_frame.h"

namespace sh {

// The whole desktop: composed from the monitors, else a GDI copy of the virtual screen labelled
// "desktop_gdi_virtual_screen" (composition errors are dropped). The helper's own remote-desktop
// windows are painted black.
std::expected<SharedFrame, std::string> capture_desktop_frame(CaptureSources& sources,
                                                              std::optional<std::uint32_t> max_width);

// One monitor: the techniques in monitor_backend_order (masked only when
// MIROVALE_REMOTE_VIDEO_MASK_SELF_WINDOWS is enabled), else GDI of its rectangle, always masked
// and labelled "monitor_gdi_region_" with the failure records. A WGC session that has not
// delivered yet ends the request with its error. An unknown id or an empty rectangle gives the
// desktop frame.
std::expected<SharedFrame, std::string> capture_monitor_frame(CaptureSources& sources,
                                                              const std::optional<std::string>& monitor_id,
                                                              std::optional<std::uint32_t> max_width);

// One window: its WGC session, else GDI of its rectangle labelled "window_gdi_region"; never
// masked. A window not found or with an empty rectangle gives the desktop frame.
std::expected<SharedFrame, std::string> capture_window_frame(CaptureSources& sources,
                                                             const std::optional<std::string>& window_id,
                                                             const std::optional<std::string>& title_query,
                                                             std::optional<std::uint32_t> max_width);

}  // namespace sh

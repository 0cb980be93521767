#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_sources.h"
#include "capture/image/image_reply.h"

namespace sh {

// A capture worker's result: the reply, or the error text for the client.
using ImageReplyResult = std::expected<ImageReply, std::string>;

// The desktop as JPEG: composed from the monitors (`width`, `height` of the fitted frame, `left`
// and `top` the smallest monitor edges, `captureMethod` the frame's label), else a GDI copy of
// the virtual screen kept at its own size, odd or not (`captureMethod` `label`), encoded at most
// `max_width` wide. `windowId` and `title` null, `processId` 0.
ImageReplyResult capture_desktop_jpeg(CaptureSources& sources, std::optional<std::uint32_t> max_width,
                                      std::uint8_t quality, std::string_view label);

// GET /capture-screen: the desktop at quality 85, labelled "desktop_jpeg_native" on the GDI path.
ImageReplyResult capture_screen(CaptureSources& sources);

// POST /capture-monitor: the monitor named by `monitor_id` (else the primary), with `monitorId`,
// `deviceName` and `title` (the device name again); the desktop reply when it is not found or
// its rectangle is empty.
ImageReplyResult capture_monitor(CaptureSources& sources, const std::optional<std::string>& monitor_id);

// POST /capture-window: the window find_window resolves, with `windowId`, `processId` and its
// title read now; the desktop reply when it is not found or its rectangle is empty.
ImageReplyResult capture_window(CaptureSources& sources, const std::optional<std::string>& window_id,
                                const std::optional<std::string>& title_query);

}  // namespace sh

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "capture/captured_image.h"

namespace sh {

// What a preview adds to its image's JSON.
struct PreviewStamp {
  std::uint64_t sequence = 0;    // previewSequence
  std::int64_t captured_at = 0;  // capturedAt, Unix milliseconds
  bool cached = false;           // previewCached
};

// The compact JSON text of a captured image around its base64 text: `head`, the image's base64
// text, then `tail`. The text is never copied into it, so that the largest member by far is
// written out as it is. Members: base64, captureMethod, encodedWidth and encodedHeight, width,
// height, left and top of the area, mimeType "image/jpeg", mode ("desktop", "monitor" or
// "window"), inputDesktop and sessionLocked null, and by target: a desktop's windowId and title
// null and processId 0; a monitor's monitorId, deviceName and title (the device name again, both
// null when there is none); a window's windowId, processId and title (null when unread). A
// preview adds previewSequence, capturedAt and previewCached.
struct ImageJson {
  std::string head;
  std::string tail;
};

ImageJson image_json(const CapturedImage& image, const std::optional<PreviewStamp>& preview = std::nullopt);

}  // namespace sh

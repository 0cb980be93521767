#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "capture/image/jpeg_encoder.h"

namespace sh {

// What a capture reply says about the captured area besides the image itself.
struct CaptureArea {
  std::string_view mode;            // "desktop", "monitor" or "window"
  std::string_view capture_method;  // the frame's label or the endpoint's own
  std::int32_t left = 0;            // place on the virtual desktop
  std::int32_t top = 0;
  std::uint32_t width = 0;  // the captured size as the endpoint states it
  std::uint32_t height = 0;
};

// The members every capture reply shares: mimeType, width, height, encodedWidth, encodedHeight,
// left, top, mode, captureMethod, base64 (of the JPEG) and inputDesktop and sessionLocked as null.
// Endpoints add their own members to it.
nlohmann::json capture_reply(const EncodedJpeg& capture, const CaptureArea& area);

}  // namespace sh

#include "capture/image/capture_reply.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "capture/image/image_reply.h"
#include "common/base64.h"
#include "common/spare_text.h"

namespace sh {

ImageReply image_reply(const EncodedJpeg& capture, const CaptureArea& area) {
  ImageReply reply{.members = {
                       {"mimeType", "image/jpeg"},
                       {"width", area.width},
                       {"height", area.height},
                       {"encodedWidth", capture.width},
                       {"encodedHeight", capture.height},
                       {"left", area.left},
                       {"top", area.top},
                       {"mode", area.mode},
                       {"captureMethod", area.capture_method},
                       {"inputDesktop", nullptr},
                       {"sessionLocked", nullptr},
                   }};
  reply.base64 = take_spare_text();
  append_base64(reply.base64, capture.bytes);
  return reply;
}

nlohmann::json capture_reply(const EncodedJpeg& capture, const CaptureArea& area) {
  ImageReply parts = image_reply(capture, area);
  parts.members["base64"] = std::move(parts.base64);
  return std::move(parts.members);
}

}  // namespace sh

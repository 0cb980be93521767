#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "capture/image/capture_reply.h"

namespace sh {

// A capture reply in two parts, so that the base64 text, by far its largest member, is written
// out as it is and never copied into one more string: `members` holds every member but
// `base64`, whose text is held on its own. "base64" sorts before every other member name.
struct ImageReply {
  nlohmann::json members;
  std::string base64;
};

// The shared capture reply members (capture_reply) in that form.
ImageReply image_reply(const EncodedJpeg& capture, const CaptureArea& area);

}  // namespace sh

#include "capture/image/capture_reply.h"

#include <nlohmann/json.hpp>
#include <string>

#include "common/base64.h"

namespace sh {

nlohmann::json capture_reply(const EncodedCapture& capture, const CaptureArea& area) {
  nlohmann::json reply = {
      {"mimeType", "image/jpeg"},
      {"width", area.width},
      {"height", area.height},
      {"encodedWidth", capture.encoded_width},
      {"encodedHeight", capture.encoded_height},
      {"left", area.left},
      {"top", area.top},
      {"mode", area.mode},
      {"captureMethod", area.capture_method},
      {"inputDesktop", nullptr},
      {"sessionLocked", nullptr},
  };
  // Encoded in place: the text is the largest part of the reply.
  nlohmann::json& text = reply["base64"] = std::string();
  append_base64(text.get_ref<std::string&>(), capture.jpeg);
  return reply;
}

}  // namespace sh

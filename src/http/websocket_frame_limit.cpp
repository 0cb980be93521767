#include "http/websocket_frame_limit.h"

#include <algorithm>

namespace sh {

// 2 bytes, then 2 or 8 bytes of extended length, then the 4-byte mask key when masked. Known
// once the first two bytes are in.
std::size_t IncomingFrameLimit::header_size() const {
  if (header_read_ < 2) return 2;
  const std::uint8_t length = header_[1] & 0x7F;
  const std::size_t extended = length == 126 ? 2 : length == 127 ? 8 : 0;
  const std::size_t mask = (header_[1] & 0x80) != 0 ? 4 : 0;
  return 2 + extended + mask;
}

bool IncomingFrameLimit::observe(std::string_view bytes) {
  while (!bytes.empty() && !exceeded_) {
    if (payload_left_ > 0) {
      const std::uint64_t skipped = std::min<std::uint64_t>(payload_left_, bytes.size());
      payload_left_ -= skipped;
      bytes.remove_prefix(static_cast<std::size_t>(skipped));
      continue;
    }
    header_[header_read_++] = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    if (header_read_ < header_size()) continue;
    std::uint64_t length = header_[1] & 0x7F;
    if (length >= 126) {
      const std::size_t digits = length == 126 ? 2 : 8;
      length = 0;
      for (std::size_t i = 0; i < digits; ++i) length = length << 8 | header_[2 + i];
    }
    header_read_ = 0;
    payload_left_ = length;
    exceeded_ = length > max_payload_;
  }
  return !exceeded_;
}

}  // namespace sh

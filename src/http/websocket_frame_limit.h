#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sh {

// Follows the frames a WebSocket peer sends, byte by byte as they arrive, and tells when one
// declares a payload longer than the limit. The WebSocket layer limits whole messages only; this
// refuses a single oversized frame as soon as its header is complete.
class IncomingFrameLimit {
 public:
  explicit IncomingFrameLimit(std::uint64_t max_payload) : max_payload_(max_payload) {}

  // Takes the next bytes of the stream; false once a frame over the limit has begun.
  bool observe(std::string_view bytes);

 private:
  std::size_t header_size() const;

  const std::uint64_t max_payload_;
  std::array<std::uint8_t, 14> header_{};
  std::size_t header_read_ = 0;
  std::uint64_t payload_left_ = 0;
  bool exceeded_ = false;
};

}  // namespace sh

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "capture/image/bgra_frame.h"

namespace sh {

// The frames of one Windows Graphics Capture session, shared between its capture thread (the
// only writer) and the threads that read frames. `latest` holds the newest frame no reader has
// taken yet, `cached` the newest frame ever delivered; both hold the same frame at once, each
// behind a lock of its own, taken one at a time. A stored frame is never modified.
class WgcFrameSlots {
 public:
  WgcFrameSlots(std::string label, std::optional<std::uint32_t> max_width)
      : label_(std::move(label)), max_width_(max_width) {}

  const std::string& label() const { return label_; }
  std::optional<std::uint32_t> max_width() const { return max_width_; }

  // Puts `frame` into latest (dropping an untaken older one) and then into cached.
  void store(std::shared_ptr<BgraFrame> frame);
  // The frame in latest, leaving it empty; none when no new frame arrived since the last take.
  std::shared_ptr<BgraFrame> take_latest();
  // The newest frame ever delivered, or none.
  std::shared_ptr<BgraFrame> cached() const;

 private:
  const std::string label_;  // "window_wgc" or "monitor_wgc"
  const std::optional<std::uint32_t> max_width_;
  mutable std::mutex latest_mutex_;
  std::shared_ptr<BgraFrame> latest_;
  mutable std::mutex cached_mutex_;
  std::shared_ptr<BgraFrame> cached_;
};

}  // namespace sh

#include "capture/wgc_frame_slots.h"

#include <utility>

namespace sh {

void WgcFrameSlots::store(std::shared_ptr<BgraFrame> frame) {
  {
    std::lock_guard lock(latest_mutex_);
    latest_ = frame;
  }
  std::lock_guard lock(cached_mutex_);
  cached_ = std::move(frame);
}

std::shared_ptr<BgraFrame> WgcFrameSlots::take_latest() {
  std::lock_guard lock(latest_mutex_);
  return std::exchange(latest_, nullptr);
}

std::shared_ptr<BgraFrame> WgcFrameSlots::cached() const {
  std::lock_guard lock(cached_mutex_);
  return cached_;
}

}  // namespace sh

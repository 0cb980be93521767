#include "capture/wgc_frame_slots.h"

#include <utility>

namespace sh {

void WgcFrameSlots::cache(std::shared_ptr<const BgraFrame> frame) {
  std::lock_guard lock(cached_mutex_);
  cached_ = std::move(frame);
}

std::shared_ptr<const BgraFrame> WgcFrameSlots::cached() const {
  std::lock_guard lock(cached_mutex_);
  return cached_;
}

}  // namespace sh

#include "capture/frame_recycler.h"

#include <utility>

namespace sh {

SharedFrame FrameRecycler::share(BgraFrame frame) {
  auto owned = std::make_unique<BgraFrame>(std::move(frame));
  // The last holder's release orders its reads of the pixels before this deleter runs.
  const auto give_back = [spare = std::weak_ptr<Spare>(spare_)](const BgraFrame* released) {
    const std::unique_ptr<BgraFrame> frame(const_cast<BgraFrame*>(released));
    if (const auto keeper = spare.lock()) {
      std::lock_guard lock(keeper->mutex);
      keeper->buffer = std::move(frame->pixels);
    }
  };
  return SharedFrame(owned.release(), give_back);
}

std::vector<std::uint8_t> FrameRecycler::take_buffer() {
  std::lock_guard lock(spare_->mutex);
  return std::exchange(spare_->buffer, {});
}

}  // namespace sh

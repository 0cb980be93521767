#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "capture/image/bgra_frame.h"

namespace sh {

// Keeps the pixel buffer of the last shared frame that nobody holds any more, for the next frame:
// a steady run of captures then neither allocates nor touches fresh pages for its pixels. The
// buffer comes back when the frame's last holder lets go, on whichever thread that is; the
// recycler may go first, and the buffer is then simply freed.
class FrameRecycler {
 public:
  // `frame` shared, its buffer to come back here.
  SharedFrame share(BgraFrame frame);
  // The buffer that came back last (empty when none did), to be filled anew.
  std::vector<std::uint8_t> take_buffer();

 private:
  struct Spare {
    std::mutex mutex;
    std::vector<std::uint8_t> buffer;
  };
  std::shared_ptr<Spare> spare_ = std::make_shared<Spare>();
};

}  // namespace sh

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "capture/image/bgra_frame.h"

namespace sh {

// What one Windows Graphics Capture session's frame callback and its readers share. The callback,
// on the frame pool's thread, keeps each frame on the graphics device and notes its arrival; a
// reader reads the kept frame only when one arrived since its last look (take_arrival), and caches
// the CPU frame it made, so frames nobody reads are never copied to the CPU. A cached frame is
// never modified.
class WgcFrameSlots {
 public:
  explicit WgcFrameSlots(std::string label) : label_(std::move(label)) {}

  const std::string& label() const { return label_; }

  // A frame was kept on the device (the frame pool's thread).
  void note_arrival() { arrived_.store(true, std::memory_order_release); }
  // Whether a frame was kept since the last call.
  bool take_arrival() { return arrived_.exchange(false, std::memory_order_acq_rel); }

  // The newest frame a reader made, or none.
  void cache(std::shared_ptr<const BgraFrame> frame);
  std::shared_ptr<const BgraFrame> cached() const;

 private:
  const std::string label_;  // "window_wgc" or "monitor_wgc"
  std::atomic<bool> arrived_{false};
  mutable std::mutex cached_mutex_;
  std::shared_ptr<const BgraFrame> cached_;
};

}  // namespace sh

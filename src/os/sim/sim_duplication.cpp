#include "os/sim/sim_duplication.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "os/sim/sim_framebuffer.h"

namespace sh::sim {
namespace {

const os::FailedCall kOutputNotFound{"EnumOutputs", {0x887A0002, true, "The object was not found."}};
const os::FailedCall kNoFrameHeld{"Map", {0x887A0001, true, "The application made a call that is invalid."}};
const os::FailedCall kAlreadyDuplicated{"DuplicateOutput1",
                                        {0x80070057, true, "The parameter is incorrect."}};

const SimMonitor* find_monitor(const SimDesktop& desktop, os::MonitorHandle handle) {
  const auto& monitors = desktop.windows.monitors;
  const auto found = std::ranges::find(monitors, handle, &SimMonitor::handle);
  return found == monitors.end() ? nullptr : &*found;
}

// Where the pixel (x, y) of a desktop image of `width` x `height` lies in the image mapped for an
// output turned by `rotation` (the desktop shows the mapped image turned clockwise by it).
std::size_t mapped_offset(os::OutputRotation rotation, std::uint32_t width, std::uint32_t height,
                          std::size_t x, std::size_t y) {
  switch (rotation) {
    case os::OutputRotation::rotate90:  // mapped height x width
      return y * 4 + (width - 1 - x) * (std::size_t{height} * 4);
    case os::OutputRotation::rotate180:
      return (width - 1 - x) * 4 + (height - 1 - y) * (std::size_t{width} * 4);
    case os::OutputRotation::rotate270:  // mapped height x width
      return (height - 1 - y) * 4 + x * (std::size_t{height} * 4);
    case os::OutputRotation::identity:
      break;
  }
  return x * 4 + y * (std::size_t{width} * 4);
}

// The monitor's area painted from the windows, laid out as the output maps it: unpadded rows in
// the panel's orientation.
std::vector<std::uint8_t> painted_as_mapped(const SimDesktop& desktop, const Rect& area,
                                            os::OutputRotation rotation) {
  const auto width = static_cast<std::uint32_t>(area.right - area.left);
  const auto height = static_cast<std::uint32_t>(area.bottom - area.top);
  std::vector<std::uint8_t> desktop_image(std::size_t{width} * height * 4);
  paint_screen(desktop, area, desktop_image.data(), width * 4);
  std::vector<std::uint8_t> mapped(desktop_image.size());
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      std::memcpy(mapped.data() + mapped_offset(rotation, width, height, x, y),
                  desktop_image.data() + (y * width + x) * 4, 4);
    }
  }
  return mapped;
}

bool quarter_turn(os::OutputRotation rotation) {
  return rotation == os::OutputRotation::rotate90 || rotation == os::OutputRotation::rotate270;
}

// A duplication that answers from the desktop's script. Once it has reported a lost access or
// device it reports nothing else, as a real duplication does until it is recreated.
class SimOutputDuplication final : public os::OutputDuplication {
 public:
  SimOutputDuplication(SimDesktop& desktop, SimClock& clock, os::MonitorHandle monitor)
      : desktop_(desktop), clock_(clock), monitor_(monitor), rotation_(desktop.capture.duplication.rotation) {
    desktop_.capture.duplication.live.push_back(monitor_);
  }
  ~SimOutputDuplication() override {
    std::lock_guard lock(desktop_.mutex);
    auto& live = desktop_.capture.duplication.live;
    live.erase(std::ranges::find(live, monitor_));
  }

  os::AcquireResult acquire_next_frame(std::uint32_t timeout_ms) override {
    os::AcquireResult result = scripted_acquisition(timeout_ms);
    if (result.outcome == os::AcquireOutcome::timeout) clock_.advance(std::chrono::milliseconds(timeout_ms));
    return result;
  }

  std::expected<os::MappedFrame, os::FailedCall> map_frame() override {
    std::lock_guard lock(desktop_.mutex);
    ++desktop_.capture.duplication.maps;
    if (!frame_held_) return std::unexpected(kNoFrameHeld);
    if (map_error_) return std::unexpected(*map_error_);
    return os::MappedFrame{mapped_data_, row_pitch_, width_, height_};
  }

  std::expected<os::FrameUpdates, os::FailedCall> frame_updates() override {
    if (!frame_held_) return std::unexpected(kNoFrameHeld);
    return updates_;
  }

  os::OutputRotation rotation() const override { return rotation_; }

 private:
  os::AcquireResult scripted_acquisition(std::uint32_t timeout_ms) {
    std::lock_guard lock(desktop_.mutex);
    SimDuplicationState& state = desktop_.capture.duplication;
    state.acquire_timeouts_ms.push_back(timeout_ms);
    if (std::exchange(frame_held_, false)) ++state.frames_released;
    if (lost_) return *lost_;
    if (state.script.empty()) return answer(state.idle_outcome, nullptr);
    SimAcquireOutcome next = std::move(state.script.front());
    state.script.pop_front();
    return answer(next, &next.pixels);
  }

  // The idle outcome is read in place: its picture may be large. `owned_pixels`, when given, are
  // the outcome's own pixels, which the mapping may take.
  os::AcquireResult answer(const SimAcquireOutcome& next, std::vector<std::uint8_t>* owned_pixels) {
    if (next.kind == os::AcquireOutcome::frame) return hold_frame(next, owned_pixels);
    os::AcquireResult result{next.kind, {}, next.error};
    if (next.kind == os::AcquireOutcome::access_lost || next.kind == os::AcquireOutcome::device_lost)
      lost_ = result;
    return result;
  }

  // Lays the frame's rows out as the mapping will show them, padding included. Rows without
  // padding are mapped where they are, as Windows maps the staging texture it copied the frame
  // into on the GPU: no copy on the CPU. The idle outcome's pixels stay in place until the next
  // acquisition, which releases this frame first.
  os::AcquireResult hold_frame(const SimAcquireOutcome& frame, std::vector<std::uint8_t>* owned_pixels) {
    const SimMonitor* monitor = find_monitor(desktop_, monitor_);
    const Rect bounds = monitor == nullptr ? Rect{} : monitor->monitor;
    // The desktop image's size; the panel's is the same turned.
    auto desktop_width = static_cast<std::uint32_t>(bounds.right - bounds.left);
    auto desktop_height = static_cast<std::uint32_t>(bounds.bottom - bounds.top);
    if (frame.width != 0 || frame.height != 0) {
      desktop_width = quarter_turn(rotation_) ? frame.height : frame.width;
      desktop_height = quarter_turn(rotation_) ? frame.width : frame.height;
    }
    width_ = quarter_turn(rotation_) ? desktop_height : desktop_width;
    height_ = quarter_turn(rotation_) ? desktop_width : desktop_height;
    std::vector<std::uint8_t> painted;
    if (frame.pixels.empty()) {
      const Rect area{bounds.left, bounds.top, bounds.left + static_cast<std::int32_t>(desktop_width),
                      bounds.top + static_cast<std::int32_t>(desktop_height)};
      painted = painted_as_mapped(desktop_, area, rotation_);
    }
    const std::vector<std::uint8_t>& pixels = frame.pixels.empty() ? painted : frame.pixels;
    const std::size_t row_bytes = std::size_t{width_} * 4;
    row_pitch_ = static_cast<std::uint32_t>(row_bytes + frame.row_padding);
    map_error_ = frame.map_error;
    updates_ = frame.updates;
    frame_held_ = true;
    const os::AcquireResult acquired{
        os::AcquireOutcome::frame, {width_, height_, frame.last_present_time}, {}};
    if (frame.row_padding == 0 && pixels.size() == row_bytes * height_) {
      // Pixels of this acquisition's own become the mapping; the idle outcome's are read in place.
      std::vector<std::uint8_t>* own = &pixels == &painted ? &painted : owned_pixels;
      if (own != nullptr) mapped_ = std::move(*own);
      mapped_data_ = own != nullptr ? mapped_.data() : pixels.data();
      return acquired;
    }
    // The buffer is kept from frame to frame; only the padding is marked, so that a capture
    // copying it shows.
    mapped_.resize(std::size_t{row_pitch_} * height_);
    // A monitor of no width has rows of no bytes, which an empty buffer holds without memory.
    for (std::size_t row = 0; row < height_ && row_pitch_ != 0; ++row) {
      std::uint8_t* const target = mapped_.data() + row * row_pitch_;
      if (row_bytes != 0) std::memcpy(target, pixels.data() + row * row_bytes, row_bytes);
      std::memset(target + row_bytes, 0xEE, frame.row_padding);
    }
    mapped_data_ = mapped_.data();
    return acquired;
  }

  SimDesktop& desktop_;
  SimClock& clock_;
  os::MonitorHandle monitor_;
  os::OutputRotation rotation_;
  std::optional<os::AcquireResult> lost_;  // the lost access or device it keeps reporting
  bool frame_held_ = false;
  std::vector<std::uint8_t> mapped_;  // the mapped rows, unless they are mapped in place
  const std::uint8_t* mapped_data_ = nullptr;
  std::uint32_t row_pitch_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::optional<os::FailedCall> map_error_;
  os::FrameUpdates updates_;
};

}  // namespace

std::expected<std::unique_ptr<os::OutputDuplication>, os::FailedCall> SimDuplication::open(
    os::MonitorHandle monitor) {
  std::lock_guard lock(desktop_.mutex);
  SimDuplicationState& state = desktop_.capture.duplication;
  ++state.open_attempts;
  if (state.open_failures > 0) {
    --state.open_failures;
    return std::unexpected(state.open_error);
  }
  if (find_monitor(desktop_, monitor) == nullptr) return std::unexpected(kOutputNotFound);
  if (std::ranges::find(state.live, monitor) != state.live.end()) return std::unexpected(kAlreadyDuplicated);
  state.opened.push_back(monitor);
  return std::make_unique<SimOutputDuplication>(desktop_, clock_, monitor);
}

}  // namespace sh::sim

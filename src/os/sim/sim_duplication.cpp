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

const SimMonitor* find_monitor(const SimDesktop& desktop, os::MonitorHandle handle) {
  const auto& monitors = desktop.windows.monitors;
  const auto found = std::ranges::find(monitors, handle, &SimMonitor::handle);
  return found == monitors.end() ? nullptr : &*found;
}

// A duplication that answers from the desktop's script. Once it has reported a lost access it
// reports nothing else, as a real duplication does until it is recreated.
class SimOutputDuplication final : public os::OutputDuplication {
 public:
  SimOutputDuplication(SimDesktop& desktop, SimClock& clock, os::MonitorHandle monitor)
      : desktop_(desktop), clock_(clock), monitor_(monitor) {
    ++desktop_.capture.duplication.live_duplications;
  }
  ~SimOutputDuplication() override {
    std::lock_guard lock(desktop_.mutex);
    --desktop_.capture.duplication.live_duplications;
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
    return os::MappedFrame{mapped_.data(), row_pitch_, width_, height_};
  }

 private:
  os::AcquireResult scripted_acquisition(std::uint32_t timeout_ms) {
    std::lock_guard lock(desktop_.mutex);
    SimDuplicationState& state = desktop_.capture.duplication;
    state.acquire_timeouts_ms.push_back(timeout_ms);
    if (std::exchange(frame_held_, false)) ++state.frames_released;
    if (lost_) return {os::AcquireOutcome::access_lost, {}, {}};
    if (state.script.empty()) return answer(state.idle_outcome);
    const SimAcquireOutcome next = std::move(state.script.front());
    state.script.pop_front();
    return answer(next);
  }

  // The idle outcome is read in place: its picture may be large, and is copied only into the
  // mapping.
  os::AcquireResult answer(const SimAcquireOutcome& next) {
    if (next.kind == os::AcquireOutcome::frame) return hold_frame(next);
    if (next.kind == os::AcquireOutcome::access_lost) lost_ = true;
    return {next.kind, {}, next.error};
  }

  // Lays the frame's rows out as the mapping will show them, padding included.
  os::AcquireResult hold_frame(const SimAcquireOutcome& frame) {
    const SimMonitor* monitor = find_monitor(desktop_, monitor_);
    const Rect bounds = monitor == nullptr ? Rect{} : monitor->monitor;
    width_ = frame.width != 0 ? frame.width : static_cast<std::uint32_t>(bounds.right - bounds.left);
    height_ = frame.height != 0 ? frame.height : static_cast<std::uint32_t>(bounds.bottom - bounds.top);
    const std::size_t row_bytes = std::size_t{width_} * 4;
    row_pitch_ = static_cast<std::uint32_t>(row_bytes + frame.row_padding);
    mapped_.resize(std::size_t{row_pitch_} * height_);
    for (std::size_t row = 0; frame.row_padding > 0 && row < height_; ++row)
      std::memset(mapped_.data() + row * row_pitch_ + row_bytes, 0xEE, frame.row_padding);
    if (frame.pixels.empty()) {
      const Rect area{bounds.left, bounds.top, bounds.left + static_cast<std::int32_t>(width_),
                      bounds.top + static_cast<std::int32_t>(height_)};
      paint_screen(desktop_, area, mapped_.data(), row_pitch_);
    } else {
      for (std::size_t row = 0; row < height_; ++row)
        std::memcpy(mapped_.data() + row * row_pitch_, frame.pixels.data() + row * row_bytes, row_bytes);
    }
    map_error_ = frame.map_error;
    frame_held_ = true;
    return {os::AcquireOutcome::frame, {width_, height_}, {}};
  }

  SimDesktop& desktop_;
  SimClock& clock_;
  os::MonitorHandle monitor_;
  bool lost_ = false;
  bool frame_held_ = false;
  std::vector<std::uint8_t> mapped_;
  std::uint32_t row_pitch_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::optional<os::FailedCall> map_error_;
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
  state.opened.push_back(monitor);
  return std::make_unique<SimOutputDuplication>(desktop_, clock_, monitor);
}

}  // namespace sh::sim

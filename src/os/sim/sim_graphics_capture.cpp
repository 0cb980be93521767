#include "os/sim/sim_graphics_capture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "os/sim/sim_framebuffer.h"

namespace sh::sim {
namespace {

const os::FailedCall kNoSuchTarget{"CreateForWindow", {0x80070578, true, "Invalid window handle."}};

// The target's rectangle now; none when it is gone (or, for a window, hidden).
std::optional<Rect> target_rect(const SimDesktop& desktop, const os::CaptureTarget& target) {
  if (target.kind == os::CaptureTarget::Kind::window) {
    const SimWindow* window = desktop.windows.find(target.handle);
    if (window == nullptr || !window->visible) return std::nullopt;
    return window->rect;
  }
  const auto& monitors = desktop.windows.monitors;
  const auto found = std::ranges::find(monitors, target.handle, &SimMonitor::handle);
  if (found == monitors.end()) return std::nullopt;
  return found->monitor;
}

// The sizes of one arriving frame: its texture (the pool's buffer) and its content.
struct SimFrameSizes {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t content_width = 0;
  std::uint32_t content_height = 0;
};

// A frame kept "on the device": the box of its rows, with the delivery's row padding, and the
// error reading it gives.
struct SimKeptFrame {
  std::vector<std::uint8_t> rows;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  std::optional<os::FailedCall> map_error;
};

class SimArrivedFrame final : public os::ArrivedFrame {
 public:
  SimArrivedFrame(std::vector<std::uint8_t> rows, SimFrameSizes sizes, const SimCaptureDelivery& delivery,
                  std::mutex& kept_mutex, std::optional<SimKeptFrame>& kept)
      : rows_(std::move(rows)), sizes_(sizes), delivery_(delivery), kept_mutex_(kept_mutex), kept_(kept) {}

  std::uint32_t width() const override { return sizes_.width; }
  std::uint32_t height() const override { return sizes_.height; }
  std::uint32_t content_width() const override { return sizes_.content_width; }
  std::uint32_t content_height() const override { return sizes_.content_height; }
  os::CapturePixelFormat pixel_format() const override { return delivery_.format; }
  std::expected<void, os::FailedCall> keep(std::uint32_t width, std::uint32_t height) override {
    width = std::min(width, sizes_.width);
    height = std::min(height, sizes_.height);
    if (width == 0 || height == 0)
      return std::unexpected(os::FailedCall{"CopySubresourceRegion", {0x80070057, true, "Invalid box"}});
    const std::size_t source_pitch = std::size_t{sizes_.width} * 4 + delivery_.row_padding;
    SimKeptFrame kept{.width = width,
                      .height = height,
                      .pitch = width * 4 + delivery_.row_padding,
                      .map_error = delivery_.map_error};
    kept.rows.assign(std::size_t{kept.pitch} * height, 0xEE);
    for (std::uint32_t y = 0; y < height; ++y)
      std::copy_n(rows_.data() + std::size_t{y} * source_pitch, std::size_t{width} * 4,
                  kept.rows.data() + std::size_t{y} * kept.pitch);
    std::lock_guard lock(kept_mutex_);
    kept_ = std::move(kept);
    return {};
  }

 private:
  std::vector<std::uint8_t> rows_;
  SimFrameSizes sizes_;
  const SimCaptureDelivery& delivery_;
  std::mutex& kept_mutex_;
  std::optional<SimKeptFrame>& kept_;
};

// A running session: its thread waits for each delivery's moment, paints the frame and hands
// it to the callback; a failing callback halts it. Destroying the session stops and joins it.
class SimCaptureSession final : public os::CaptureSession {
 public:
  SimCaptureSession(SimDesktop& desktop, SimClock& clock, os::CaptureTarget target, Rect pool,
                    os::CaptureFrameHandler on_frame, std::vector<SimCaptureDelivery> deliveries)
      : desktop_(desktop),
        clock_(clock),
        target_(target),
        pool_width_(static_cast<std::uint32_t>(pool.width())),
        pool_height_(static_cast<std::uint32_t>(pool.height())),
        on_frame_(std::move(on_frame)),
        deliveries_(std::move(deliveries)) {
    ++desktop_.capture.graphics.live_sessions;
    if (deliveries_.empty()) return;
    const os::MonotonicTime due = clock_.monotonic_time() + deliveries_.front().delay;
    thread_ =
        std::jthread([this, booking = clock_.book_round(due)](std::stop_token stop) { run(booking, stop); });
  }

  bool halted() const override { return halted_; }

  std::expected<void, os::FailedCall> read_kept(const os::KeptFrameReader& read) override {
    std::lock_guard lock(kept_mutex_);
    if (!kept_) return std::unexpected(os::FailedCall{"Map", {0, false, "No frame has arrived yet"}});
    if (kept_->map_error) {
      halted_ = true;
      return std::unexpected(*kept_->map_error);
    }
    read(os::MappedFrame{kept_->rows.data(), kept_->pitch, kept_->width, kept_->height});
    std::lock_guard desktop_lock(desktop_.mutex);
    ++desktop_.capture.graphics.frames_read;
    return {};
  }

  ~SimCaptureSession() override {
    if (thread_.joinable()) {
      thread_.request_stop();
      thread_.join();
    }
    std::lock_guard lock(desktop_.mutex);
    --desktop_.capture.graphics.live_sessions;
  }

 private:
  void run(SimClock::RoundBooking booking, const std::stop_token& stop) {
    for (std::size_t index = 0; index < deliveries_.size(); ++index) {
      if (!clock_.wait_round(booking, stop)) return;
      const bool goes_on = deliver(deliveries_[index]);
      if (!goes_on) halted_ = true;
      const bool more = goes_on && index + 1 < deliveries_.size();
      if (more) booking = clock_.book_round(booking.deadline + deliveries_[index + 1].delay);
      clock_.end_round();
      if (!more) return;
    }
  }

  // One frame to the callback; false when the callback failed or the item closed, and the capture
  // halts. As a real frame pool's, the texture keeps the pool's size, which follows the content
  // only after this frame: the content is painted where both cover, undefined bytes elsewhere.
  bool deliver(const SimCaptureDelivery& delivery) {
    std::vector<std::uint8_t> rows;
    SimFrameSizes sizes{pool_width_, pool_height_};
    {
      std::lock_guard lock(desktop_.mutex);
      if (delivery.closes_item) return false;
      const auto rect = target_rect(desktop_, target_);
      if (!rect) return true;
      sizes.content_width = delivery.width != 0 ? delivery.width : static_cast<std::uint32_t>(rect->width());
      sizes.content_height =
          delivery.height != 0 ? delivery.height : static_cast<std::uint32_t>(rect->height());
      const std::size_t pitch = std::size_t{sizes.width} * 4 + delivery.row_padding;
      rows.assign(pitch * sizes.height, 0xEE);
      const Rect area{rect->left, rect->top,
                      rect->left + static_cast<std::int32_t>(std::min(sizes.width, sizes.content_width)),
                      rect->top + static_cast<std::int32_t>(std::min(sizes.height, sizes.content_height))};
      paint_screen(desktop_, area, rows.data(), pitch);
      SimGraphicsCaptureState& state = desktop_.capture.graphics;
      if (sizes.content_width != pool_width_ || sizes.content_height != pool_height_) {
        ++state.pool_recreations;
        pool_width_ = sizes.content_width;
        pool_height_ = sizes.content_height;
      }
      ++state.frames_delivered;
    }
    SimArrivedFrame frame(std::move(rows), sizes, delivery, kept_mutex_, kept_);
    const auto handled = on_frame_(frame);
    if (handled) return true;
    std::lock_guard lock(desktop_.mutex);
    desktop_.capture.graphics.callback_errors.push_back(handled.error());
    return false;
  }

  SimDesktop& desktop_;
  SimClock& clock_;
  const os::CaptureTarget target_;
  std::uint32_t pool_width_;
  std::uint32_t pool_height_;
  const os::CaptureFrameHandler on_frame_;
  const std::vector<SimCaptureDelivery> deliveries_;
  std::atomic<bool> halted_{false};
  std::mutex kept_mutex_;  // the platform's frame lock: keeping and reading take turns
  std::optional<SimKeptFrame> kept_;
  std::jthread thread_;  // last: started when everything it reads is in place
};

}  // namespace

std::expected<bool, OsError> SimGraphicsCapture::is_api_contract_present(std::u16string_view contract,
                                                                         std::uint16_t major) {
  std::lock_guard lock(desktop_.mutex);
  const SimGraphicsCaptureState& state = desktop_.capture.graphics;
  if (state.contract_query_error) return std::unexpected(*state.contract_query_error);
  return state.contract_present && contract == u"Windows.Foundation.UniversalApiContract" && major <= 8;
}

std::expected<bool, OsError> SimGraphicsCapture::is_property_present(std::u16string_view type,
                                                                     std::u16string_view property) {
  std::lock_guard lock(desktop_.mutex);
  const SimGraphicsCaptureState& state = desktop_.capture.graphics;
  if (state.property_query_error) return std::unexpected(*state.property_query_error);
  return type == u"Windows.Graphics.Capture.GraphicsCaptureSession" &&
         std::ranges::find(state.absent_properties, property) == state.absent_properties.end();
}

std::expected<bool, OsError> SimGraphicsCapture::is_capture_supported() {
  std::lock_guard lock(desktop_.mutex);
  const SimGraphicsCaptureState& state = desktop_.capture.graphics;
  if (state.supported_query_error) return std::unexpected(*state.supported_query_error);
  return state.capture_supported;
}

std::expected<void, os::FailedCall> SimGraphicsCapture::request_borderless_access() {
  std::lock_guard lock(desktop_.mutex);
  SimGraphicsCaptureState& state = desktop_.capture.graphics;
  ++state.borderless_requests;
  if (state.borderless_request_error) return std::unexpected(*state.borderless_request_error);
  return {};
}

std::expected<std::unique_ptr<os::CaptureSession>, os::FailedCall> SimGraphicsCapture::start(
    os::CaptureTarget target, const os::CaptureSessionSettings& settings, os::CaptureFrameHandler on_frame) {
  std::lock_guard lock(desktop_.mutex);
  SimGraphicsCaptureState& state = desktop_.capture.graphics;
  if (state.start_failures > 0) {
    --state.start_failures;
    return std::unexpected(state.start_error);
  }
  const auto pool = target_rect(desktop_, target);
  if (!pool) return std::unexpected(kNoSuchTarget);
  state.starts.push_back({target, settings});
  return std::make_unique<SimCaptureSession>(desktop_, clock_, target, *pool, std::move(on_frame),
                                             state.deliveries);
}

}  // namespace sh::sim

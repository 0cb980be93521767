#include "capture/wgc_capture.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "capture/capture_technique.h"
#include "capture/failed_call_text.h"
#include "capture/wgc_frame.h"
#include "capture/wgc_settings.h"

namespace sh {
std::expected<SharedFrame, std::string> wait_for_wgc_frame(WgcFrameSlots& slots, os::CaptureSession& session,
                                                           os::Clock& clock, const WgcFrameWait& wait) {
  const os::MonotonicTime deadline = clock.monotonic_time() + std::chrono::milliseconds(wgc_frame_wait_ms);
  while (true) {
    if (slots.take_arrival()) {
      auto frame = shared_frame(read_wgc_frame(session, slots.label(), wait.max_width, wait.fresh_subject));
      if (frame) slots.cache(*frame);
      return frame;
    }
    if (clock.monotonic_time() >= deadline) break;
    clock.sleep_ms(1);
  }
  if (auto cached = slots.cached()) return cached;
  return std::unexpected(std::string(wait.no_frame_text));
}

std::expected<std::pair<std::shared_ptr<WgcFrameSlots>, std::unique_ptr<os::CaptureSession>>, std::string>
WgcCapture::start_session(os::CaptureTarget target, std::string label) {
  const bool supported = wgc_capture_supported(capture_);
  if (!supported) return std::unexpected("Windows Graphics Capture is not supported");
  auto slots = std::make_shared<WgcFrameSlots>(std::move(label));
  auto on_frame = [slots](os::ArrivedFrame& frame) { return on_wgc_frame(frame, *slots); };
  const os::CaptureSessionSettings settings = wgc_session_settings(capture_, target.kind, supported);
  // The system honours IsBorderRequired = false only once the user allowed borderless capture:
  // asked once per process where the property exists; a refusal or a failure leaves the border.
  if (settings.border_required.has_value())
    std::call_once(borderless_requested_, [this] { (void)capture_.request_borderless_access(); });
  auto started = capture_.start(target, settings, on_frame);
  if (!started) return std::unexpected(failed_call_text(started.error()));
  return std::pair{std::move(slots), std::move(*started)};
}

std::expected<SharedFrame, std::string> WgcCapture::capture_window_wgc(
    const WindowEntry& window, const std::string& id, std::optional<std::uint32_t> max_width) {
  std::lock_guard lock(window_mutex_);
  if (!window_session_ || window_session_->window_id != id || window_session_->max_width != max_width ||
      window_session_->capture->halted()) {
    window_session_.reset();  // stops and joins the running capture before the next starts
    auto started = start_session({os::CaptureTarget::Kind::window, window.handle},
                                 std::string(technique_label(CaptureTechnique::window_wgc)));
    if (!started)
      return std::unexpected("Failed to initialize WGC window capture for " + id + ": " + started.error());
    window_session_ = WgcWindowSession{.window_id = id,
                                       .max_width = max_width,
                                       .slots = std::move(started->first),
                                       .capture = std::move(started->second)};
  }
  window_session_->last_read = clock_.monotonic_time();
  return wait_for_wgc_frame(*window_session_->slots, *window_session_->capture, clock_,
                            {max_width, "WGC window frame", no_frame_yet_text(CaptureTechnique::window_wgc)});
}

std::expected<SharedFrame, std::string> WgcCapture::capture_monitor_wgc(const MonitorEntry& monitor) {
  return monitor_sessions_.with_session(
      monitor, [&](WgcMonitorSession& session) -> std::expected<SharedFrame, std::string> {
        if (!session.capture || session.capture->halted()) {
          session = {};  // a halted capture is stopped before its monitor is captured anew
          auto started = start_session({os::CaptureTarget::Kind::monitor, monitor.handle},
                                       std::string(technique_label(CaptureTechnique::monitor_wgc)));
          if (!started)
            return std::unexpected("Failed to initialize WGC monitor capture for " + monitor.id + ": " +
                                   started.error());
          session = {.slots = std::move(started->first), .capture = std::move(started->second)};
        }
        session.last_read = clock_.monotonic_time();
        return wait_for_wgc_frame(
            *session.slots, *session.capture, clock_,
            {std::nullopt, "WGC monitor frame", no_frame_yet_text(CaptureTechnique::monitor_wgc)});
      });
}

os::MonotonicTime WgcCapture::stop_idle_sessions(os::MonotonicTime now) {
  auto idle = [now](const auto& session) {
    return session.capture != nullptr && now - session.last_read >= wgc_idle_limit;
  };
  {
    std::lock_guard lock(window_mutex_);
    if (window_session_ && idle(*window_session_)) window_session_.reset();
  }
  monitor_sessions_.reset_sessions_if(idle);
  return now + wgc_idle_check_interval;
}

}  // namespace sh

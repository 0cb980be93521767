#include "capture/dxgi_session.h"

#include <utility>
#include <vector>

#include "capture/desktop_orientation.h"
#include "capture/failed_call_text.h"

namespace sh {
namespace {

constexpr std::string_view kNoFrameYet = "DXGI duplication did not yield a frame yet";

// How the duplication words an acquisition that brought no frame.
std::string describe(const os::AcquireResult& result) {
  switch (result.outcome) {
    case os::AcquireOutcome::timeout:
      return "AcquireNextFrame timed out";
    case os::AcquireOutcome::access_lost:
      return "Duplication access lost; the duplication must be recreated";
    case os::AcquireOutcome::frame:
    case os::AcquireOutcome::device_lost:
    case os::AcquireOutcome::error:
      break;
  }
  return failed_call_text(result.error);
}

// A copy of `frame` whose pixels are written into `pixels`.
BgraFrame copy_frame(const BgraFrame& frame, std::vector<std::uint8_t> pixels) {
  pixels.assign(frame.pixels.begin(), frame.pixels.end());
  return BgraFrame{std::move(pixels), frame.width, frame.height, frame.label};
}

// Keeps a copy of `frame` as the session's cached frame, in the buffer of the one it replaces.
void cache_frame(DxgiMonitorSession& session, const BgraFrame& frame) {
  std::vector<std::uint8_t> buffer;
  if (session.cached_frame) buffer = std::move(session.cached_frame->pixels);
  session.cached_frame = copy_frame(frame, std::move(buffer));
}

// Maps the acquired frame, fits it and caches it; `map_failure` begins the text of a failed mapping.
std::expected<BgraFrame, std::string> take_frame(DxgiMonitorSession& session, std::string_view map_failure,
                                                 std::vector<std::uint8_t> reused_pixels) {
  const auto mapped = session.duplication->map_frame();
  if (!mapped) return std::unexpected(std::string(map_failure) + failed_call_text(mapped.error()));
  const os::OutputRotation rotation = session.duplication->rotation();
  auto pixels = desktop_oriented_pixels(*mapped, rotation, std::move(reused_pixels));
  const FrameSize size = desktop_oriented_size(mapped->width, mapped->height, rotation);
  auto frame = fit_frame(std::move(pixels), size.width, size.height, "monitor_dxgi", std::nullopt,
                         "DXGI monitor frame");
  if (frame) cache_frame(session, *frame);
  return frame;
}

}  // namespace

std::expected<std::unique_ptr<os::OutputDuplication>, std::string> open_dxgi_duplication(
    os::Duplication& duplication, const MonitorEntry& monitor) {
  if (monitor.handle == 0)
    return std::unexpected("Failed to resolve DXGI monitor " + monitor.id + ": invalid raw monitor handle");
  auto opened = duplication.open(monitor.handle);
  if (!opened)
    return std::unexpected("Failed to initialize DXGI duplication for monitor " + monitor.id + ": " +
                           failed_call_text(opened.error()));
  return std::move(*opened);
}

std::expected<BgraFrame, std::string> DxgiCapture::capture_monitor_dxgi(
    const MonitorEntry& monitor, std::vector<std::uint8_t> reused_pixels) {
  std::lock_guard lock(mutex_);
  if (!session_ || session_->monitor_id != monitor.id || session_->monitor_handle != monitor.handle) {
    auto opened = open_dxgi_duplication(duplication_, monitor);
    if (!opened) return std::unexpected(std::move(opened.error()));
    session_.emplace(monitor.id, monitor.handle, std::move(*opened), std::nullopt);
  }
  const os::AcquireResult acquired = session_->duplication->acquire_next_frame(dxgi_acquire_timeout_ms);
  switch (acquired.outcome) {
    case os::AcquireOutcome::frame:
      return take_frame(*session_, "Failed to map DXGI frame buffer: ", std::move(reused_pixels));
    case os::AcquireOutcome::timeout:
      if (session_->cached_frame) return copy_frame(*session_->cached_frame, std::move(reused_pixels));
      return std::unexpected(std::string(kNoFrameYet));
    case os::AcquireOutcome::access_lost:
    case os::AcquireOutcome::device_lost:  // a driver update or reset: only a new duplication serves
      return recover_lost_access(monitor, std::move(reused_pixels));
    case os::AcquireOutcome::error:
      break;
  }
  return std::unexpected("DXGI duplication failed: " + describe(acquired));
}

// Reopens the session's duplication once and acquires again; the cached frame of the lost
// duplication is dropped, never returned after the reset. When reopening fails the session keeps
// its lost duplication, so the next capture tries again.
std::expected<BgraFrame, std::string> DxgiCapture::recover_lost_access(
    const MonitorEntry& monitor, std::vector<std::uint8_t> reused_pixels) {
  auto reopened = open_dxgi_duplication(duplication_, monitor);
  if (!reopened) return std::unexpected(std::move(reopened.error()));
  session_->duplication = std::move(*reopened);
  session_->cached_frame.reset();
  const os::AcquireResult acquired = session_->duplication->acquire_next_frame(dxgi_acquire_timeout_ms);
  switch (acquired.outcome) {
    case os::AcquireOutcome::frame:
      return take_frame(*session_, "Failed to map DXGI frame buffer after reset: ", std::move(reused_pixels));
    case os::AcquireOutcome::timeout:
      return std::unexpected(std::string(kNoFrameYet));
    case os::AcquireOutcome::access_lost:
    case os::AcquireOutcome::device_lost:
    case os::AcquireOutcome::error:
      break;
  }
  return std::unexpected("DXGI duplication failed after reset: " + describe(acquired));
}

}  // namespace sh

#include "capture/dxgi_capture.h"

#include <utility>
#include <vector>

#include "capture/capture_technique.h"
#include "capture/desktop_orientation.h"
#include "capture/failed_call_text.h"

namespace sh {
namespace {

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

// The cached frame is dropped before the new one is written, so that its buffer, when no request
// holds the frame any more, takes the new image.
std::expected<SharedFrame, std::string> DxgiCapture::take_frame(std::string_view map_failure) {
  const auto mapped = session_->duplication->map_frame();
  if (!mapped) return std::unexpected(std::string(map_failure) + failed_call_text(mapped.error()));
  session_->cached_frame.reset();
  const os::OutputRotation rotation = session_->duplication->rotation();
  auto pixels = desktop_oriented_pixels(*mapped, rotation, recycler_.take_buffer());
  const FrameSize size = desktop_oriented_size(mapped->width, mapped->height, rotation);
  auto frame = fit_frame(std::move(pixels), size.width, size.height,
                         std::string(technique_label(CaptureTechnique::monitor_dxgi)), std::nullopt,
                         "DXGI monitor frame");
  if (!frame) return std::unexpected(std::move(frame.error()));
  session_->cached_frame = recycler_.share(std::move(*frame));
  return session_->cached_frame;
}

std::expected<SharedFrame, std::string> DxgiCapture::capture_monitor_dxgi(const MonitorEntry& monitor) {
  std::lock_guard lock(mutex_);
  if (!session_ || session_->monitor_id != monitor.id || session_->monitor_handle != monitor.handle) {
    auto opened = open_dxgi_duplication(duplication_, monitor);
    if (!opened) return std::unexpected(std::move(opened.error()));
    session_.emplace(monitor.id, monitor.handle, std::move(*opened), nullptr);
  }
  const os::AcquireResult acquired = session_->duplication->acquire_next_frame(dxgi_acquire_timeout_ms);
  switch (acquired.outcome) {
    case os::AcquireOutcome::frame:
      return take_frame("Failed to map DXGI frame buffer: ");
    case os::AcquireOutcome::timeout:
      if (session_->cached_frame) return session_->cached_frame;
      return std::unexpected(no_frame_yet_text(CaptureTechnique::monitor_dxgi));
    case os::AcquireOutcome::access_lost:
    case os::AcquireOutcome::device_lost:  // a driver update or reset: only a new duplication serves
      return recover_lost_access(monitor);
    case os::AcquireOutcome::error:
      break;
  }
  return std::unexpected("DXGI duplication failed: " + describe(acquired));
}

// Reopens the session's duplication once and acquires again; the cached frame of the lost
// duplication is dropped, never returned after the reset. When reopening fails the session keeps
// its lost duplication, so the next capture tries again.
std::expected<SharedFrame, std::string> DxgiCapture::recover_lost_access(const MonitorEntry& monitor) {
  auto reopened = open_dxgi_duplication(duplication_, monitor);
  if (!reopened) return std::unexpected(std::move(reopened.error()));
  session_->duplication = std::move(*reopened);
  session_->cached_frame.reset();
  const os::AcquireResult acquired = session_->duplication->acquire_next_frame(dxgi_acquire_timeout_ms);
  switch (acquired.outcome) {
    case os::AcquireOutcome::frame:
      return take_frame("Failed to map DXGI frame buffer after reset: ");
    case os::AcquireOutcome::timeout:
      return std::unexpected(no_frame_yet_text(CaptureTechnique::monitor_dxgi));
    case os::AcquireOutcome::access_lost:
    case os::AcquireOutcome::device_lost:
    case os::AcquireOutcome::error:
      break;
  }
  return std::unexpected("DXGI duplication failed after reset: " + describe(acquired));
}

}  // namespace sh

#include "capture/dxgi_capture.h"

#include <algorithm>
#include <optional>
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

std::string unresolved_monitor_text(const MonitorEntry& monitor) {
  return "Failed to resolve DXGI monitor " + monitor.id + ": invalid raw monitor handle";
}

// A frame whose desktop image was not updated since the last acquisition (LastPresentTime 0: only
// the pointer moved, or a fresh duplication has nothing to show yet) holds no image worth copying.
bool brings_image(const os::AcquiredFrame& frame) {
  return frame.last_present_time != 0;
}

std::expected<SharedFrame, std::string> cached_or_no_frame(const DxgiMonitorSession& session) {
  if (session.cached_frame) return session.cached_frame;
  return std::unexpected(no_frame_yet_text(CaptureTechnique::monitor_dxgi));
}

// The rows of `frame`, made from `mapped`, that the held frame reports changed.
std::optional<std::vector<RowRange>> reported_rows(os::OutputDuplication& duplication,
                                                   const os::MappedFrame& mapped, const BgraFrame& frame) {
  if (duplication.rotation() != os::OutputRotation::identity || frame.width != mapped.width ||
      frame.height != mapped.height)
    return std::nullopt;
  const auto updates = duplication.frame_updates();
  if (!updates || (updates->dirty.empty() && updates->moved.empty())) return std::nullopt;
  std::vector<RowRange> rows;
  const auto add = [&](std::int64_t top, std::int64_t bottom) {
    const auto first = static_cast<std::uint32_t>(std::clamp<std::int64_t>(top, 0, frame.height));
    const auto end = static_cast<std::uint32_t>(std::clamp<std::int64_t>(bottom, 0, frame.height));
    if (first < end) rows.push_back({first, end});
  };
  for (const Rect& rect : updates->dirty) add(rect.top, rect.bottom);
  for (const os::MovedRect& move : updates->moved) {
    add(move.destination.top, move.destination.bottom);
    add(move.source.y, move.source.y + move.destination.height());
  }
  return rows;
}

// Maps the acquired image and makes it the session's frame; `map_failure` begins the text of a
// failed mapping. The cached frame is dropped before the new one is written, so that its buffer,
// when no request holds the frame any more, takes the new image. The frame is counted first, so
// that one that could not be taken leaves a gap before the next.
std::expected<SharedFrame, std::string> take_frame(DxgiMonitorSession& session,
                                                   std::string_view map_failure) {
  const std::uint64_t sequence = ++session.frames;
  const auto mapped = session.duplication->map_frame();
  if (!mapped) return std::unexpected(std::string(map_failure) + failed_call_text(mapped.error()));
  session.cached_frame.reset();
  const os::OutputRotation rotation = session.duplication->rotation();
  auto pixels = desktop_oriented_pixels(*mapped, rotation, session.recycler.take_buffer());
  const FrameSize size = desktop_oriented_size(mapped->width, mapped->height, rotation);
  auto frame = fit_frame(std::move(pixels), size.width, size.height,
                         std::string(technique_label(CaptureTechnique::monitor_dxgi)), std::nullopt,
                         "DXGI monitor frame");
  if (!frame) return std::unexpected(std::move(frame.error()));
  frame->changes =
      FrameChanges{session.duplication_id, sequence, reported_rows(*session.duplication, *mapped, *frame)};
  session.cached_frame = session.recycler.share(std::move(*frame));
  return session.cached_frame;
}

// The answer to an acquisition that brought a frame or timed out: the new frame (`map_failure`
// begins the text of a failed mapping) or the session's last one. None for a lost or failed
// duplication, which the caller answers.
std::optional<std::expected<SharedFrame, std::string>> frame_or_cached(DxgiMonitorSession& session,
                                                                       const os::AcquireResult& acquired,
                                                                       std::string_view map_failure) {
  switch (acquired.outcome) {
    case os::AcquireOutcome::frame:
      if (!brings_image(acquired.frame)) return cached_or_no_frame(session);
      return take_frame(session, map_failure);
    case os::AcquireOutcome::timeout:
      return cached_or_no_frame(session);
    case os::AcquireOutcome::access_lost:
    case os::AcquireOutcome::device_lost:
    case os::AcquireOutcome::error:
      break;
  }
  return std::nullopt;
}

// Makes `duplication`, just opened, the session's, with a number no other duplication of the
// process had, so that its frames never pass for another's.
void hold_duplication(DxgiMonitorSession& session, std::unique_ptr<os::OutputDuplication> duplication,
                      std::atomic<std::uint64_t>& opened) {
  session.duplication = std::move(duplication);
  session.duplication_id = ++opened;
  session.frames = 0;
}

// Releases the lost duplication and its cached frame before opening the next one, then acquires
// once; the frame cached before the loss is never returned after it. When reopening fails the
// session holds no duplication, so the next capture opens one.
std::expected<SharedFrame, std::string> recover_lost_duplication(os::Duplication& duplication,
                                                                 std::atomic<std::uint64_t>& opened,
                                                                 DxgiMonitorSession& session,
                                                                 const MonitorEntry& monitor) {
  session.duplication.reset();
  session.cached_frame.reset();
  auto reopened = open_dxgi_duplication(duplication, monitor);
  if (!reopened) return std::unexpected(std::move(reopened.error()));
  hold_duplication(session, std::move(*reopened), opened);
  const os::AcquireResult acquired = session.duplication->acquire_next_frame(dxgi_acquire_timeout_ms);
  if (auto answer = frame_or_cached(session, acquired, "Failed to map DXGI frame buffer after reset: "))
    return std::move(*answer);
  return std::unexpected("DXGI duplication failed after reset: " + describe(acquired));
}

std::expected<SharedFrame, std::string> capture_from(os::Duplication& duplication,
                                                     std::atomic<std::uint64_t>& opened,
                                                     DxgiMonitorSession& session,
                                                     const MonitorEntry& monitor) {
  if (!session.duplication) {
    auto made = open_dxgi_duplication(duplication, monitor);
    if (!made) return std::unexpected(std::move(made.error()));
    hold_duplication(session, std::move(*made), opened);
  }
  const os::AcquireResult acquired = session.duplication->acquire_next_frame(dxgi_acquire_timeout_ms);
  if (auto answer = frame_or_cached(session, acquired, "Failed to map DXGI frame buffer: "))
    return std::move(*answer);
  // A lost access or device (a driver update or reset): only a new duplication serves.
  if (acquired.outcome == os::AcquireOutcome::access_lost ||
      acquired.outcome == os::AcquireOutcome::device_lost)
    return recover_lost_duplication(duplication, opened, session, monitor);
  return std::unexpected("DXGI duplication failed: " + describe(acquired));
}

}  // namespace

std::expected<std::unique_ptr<os::OutputDuplication>, std::string> open_dxgi_duplication(
    os::Duplication& duplication, const MonitorEntry& monitor) {
  if (monitor.handle == 0) return std::unexpected(unresolved_monitor_text(monitor));
  auto opened = duplication.open(monitor.handle);
  if (!opened)
    return std::unexpected("Failed to initialize DXGI duplication for monitor " + monitor.id + ": " +
                           failed_call_text(opened.error()));
  return std::move(*opened);
}

std::expected<SharedFrame, std::string> DxgiCapture::capture_monitor_dxgi(const MonitorEntry& monitor) {
  if (monitor.handle == 0) return std::unexpected(unresolved_monitor_text(monitor));
  return sessions_.with_session(monitor, [&](DxgiMonitorSession& session) {
    return capture_from(duplication_, duplications_opened_, session, monitor);
  });
}

}  // namespace sh

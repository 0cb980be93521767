#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "capture/frame_recycler.h"
#include "capture/image/bgra_frame.h"
#include "capture/monitor_sessions.h"
#include "desktop/monitor_entry.h"
#include "os/duplication.h"

namespace sh {

// How long one acquisition waits for a new desktop image.
inline constexpr std::uint32_t dxgi_acquire_timeout_ms = 16;

// The duplication of one monitor and its last frame; the default value holds neither.
struct DxgiMonitorSession {
  std::unique_ptr<os::OutputDuplication> duplication;  // none until opened, and after a loss
  std::uint64_t duplication_id = 0;                    // the duplication's number in the process
  std::uint64_t frames = 0;  // frames of the duplication that brought an image, taken or not
  SharedFrame cached_frame;  // the last frame produced, returned again on a timeout
  FrameRecycler recycler;
};

// The process's DXGI desktop duplications: one per monitor (MonitorSessions), so that composing
// the desktop keeps every monitor's duplication open; a process may duplicate each output once
// (DuplicateOutput1 answers E_INVALIDARG while the same output is still duplicated), so a lost or
// changed monitor's duplication is released before the next is opened. Thread-safe: a capture
// holds its monitor's session lock across the waits, so it waits at most two acquisitions plus
// mapping and copying behind another capture of the same monitor.
class DxgiCapture {
 public:
  explicit DxgiCapture(os::Duplication& duplication) : duplication_(duplication) {}

  // A frame labelled "monitor_dxgi", fitted to even dimensions, shared with the session's cache,
  // numbered among its duplication's frames (FrameChanges) with the rows the duplication reports
  // changed since its frame before: those of every dirty rectangle and of both ends of every
  // move, none when it reports nothing or the frame is not the mapped image row for row (turned,
  // or scaled to even dimensions).
  // When no new image arrives in time, or the frame brings no new image (only the pointer moved,
  // or a fresh duplication has nothing to show yet), the session's last frame again. A lost
  // duplication is released, then reopened once within the call. A new frame is written into the
  // buffer of an earlier one that is no longer held.
  std::expected<SharedFrame, std::string> capture_monitor_dxgi(const MonitorEntry& monitor);

  // Releases the duplications of monitors that are not among `monitors` (by id and handle).
  void keep_sessions_of(std::span<const MonitorEntry> monitors) { sessions_.keep_sessions_of(monitors); }

 private:
  os::Duplication& duplication_;
  std::atomic<std::uint64_t> duplications_opened_ = 0;
  MonitorSessions<DxgiMonitorSession> sessions_;
};

// A new duplication of the monitor, or why it cannot be opened.
std::expected<std::unique_ptr<os::OutputDuplication>, std::string> open_dxgi_duplication(
    os::Duplication& duplication, const MonitorEntry& monitor);

}  // namespace sh

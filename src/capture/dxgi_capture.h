#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "capture/frame_recycler.h"
#include "capture/image/bgra_frame.h"
#include "desktop/monitor_entry.h"
#include "os/duplication.h"

namespace sh {

// How long one acquisition waits for a new desktop image.
inline constexpr std::uint32_t dxgi_acquire_timeout_ms = 16;

// The duplication kept for the monitor captured last.
struct DxgiMonitorSession {
  std::string monitor_id;
  os::MonitorHandle monitor_handle = 0;
  std::unique_ptr<os::OutputDuplication> duplication;
  SharedFrame cached_frame;  // the last frame produced, returned again on a timeout
};

// The process's DXGI desktop duplication: at most one session, opened for the monitor of the
// first request and replaced when a request names another monitor (by id or handle). Thread-safe:
// one lock serialises captures, held across the waits, so a capture waits at most two
// acquisitions plus mapping and copying behind another.
class DxgiCapture {
 public:
  explicit DxgiCapture(os::Duplication& duplication) : duplication_(duplication) {}

  // A frame labelled "monitor_dxgi", fitted to even dimensions, shared with the session's cache.
  // When no new image arrives in time, the session's last frame again; after a lost access, one
  // reopening within the call. A new frame is written into the buffer of an earlier one that is
  // no longer held.
  std::expected<SharedFrame, std::string> capture_monitor_dxgi(const MonitorEntry& monitor);

 private:
  std::expected<SharedFrame, std::string> recover_lost_access(const MonitorEntry& monitor);
  // Maps the acquired image and makes it the session's frame; `map_failure` begins the text of a
  // failed mapping.
  std::expected<SharedFrame, std::string> take_frame(std::string_view map_failure);

  os::Duplication& duplication_;
  FrameRecycler recycler_;
  std::mutex mutex_;
  std::optional<DxgiMonitorSession> session_;
};

// A new duplication of the monitor, or why it cannot be opened.
std::expected<std::unique_ptr<os::OutputDuplication>, std::string> open_dxgi_duplication(
    os::Duplication& duplication, const MonitorEntry& monitor);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
  std::optional<BgraFrame> cached_frame;  // the last frame produced, returned again on a timeout
};

// The process's DXGI desktop duplication: at most one session, opened for the monitor of the
// first request and replaced when a request names another monitor (by id or handle). Thread-safe:
// one lock serialises captures, held across the waits, so a capture waits at most two
// acquisitions plus mapping and copying behind another.
class DxgiCapture {
 public:
  explicit DxgiCapture(os::Duplication& duplication) : duplication_(duplication) {}

  // A frame labelled "monitor_dxgi", fitted to even dimensions. When no new image arrives in
  // time, the session's last frame again; after a lost access, one reopening within the call.
  // The pixels are written into `reused_pixels`, a buffer of an earlier frame, when given.
  std::expected<BgraFrame, std::string> capture_monitor_dxgi(const MonitorEntry& monitor,
                                                             std::vector<std::uint8_t> reused_pixels = {});

 private:
  std::expected<BgraFrame, std::string> recover_lost_access(const MonitorEntry& monitor,
                                                            std::vector<std::uint8_t> reused_pixels);

  os::Duplication& duplication_;
  std::mutex mutex_;
  std::optional<DxgiMonitorSession> session_;
};

// A new duplication of the monitor, or why it cannot be opened.
std::expected<std::unique_ptr<os::OutputDuplication>, std::string> open_dxgi_duplication(
    os::Duplication& duplication, const MonitorEntry& monitor);

}  // namespace sh

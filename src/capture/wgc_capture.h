#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "capture/image/bgra_frame.h"
#include "capture/monitor_sessions.h"
#include "capture/wgc_frame_slots.h"
#include "desktop/monitor_entry.h"
#include "desktop/window_entry.h"
#include "os/clock.h"
#include "os/graphics_capture.h"

namespace sh {

// How long a request waits for a new frame of a session, polling every millisecond.
inline constexpr std::uint32_t wgc_frame_wait_ms = 16;

// How long a session may go unread before it is stopped: on Windows 10 the capture border
// cannot be turned off and stays around the target while its session lives.
inline constexpr std::chrono::seconds wgc_idle_limit{15};
// How often idle sessions are looked for.
inline constexpr std::chrono::seconds wgc_idle_check_interval{1};

struct WgcWindowSession {
  std::string window_id;  // handle_id of the window
  std::optional<std::uint32_t> max_width;
  std::shared_ptr<WgcFrameSlots> slots;  // shared with the capture thread's callback
  std::unique_ptr<os::CaptureSession> capture;
  os::MonotonicTime last_read{};
};

// A monitor's session; the default value runs none.
struct WgcMonitorSession {
  std::shared_ptr<WgcFrameSlots> slots;
  std::unique_ptr<os::CaptureSession> capture;
  os::MonotonicTime last_read{};
};

// The process's Windows Graphics Capture sessions: at most one for a window, and one per monitor
// (MonitorSessions), each behind its own lock. A session starts with the first request for its
// target and keeps running; a window's session until a request for another window or another
// maximum width stops and joins it and starts the next, a monitor's until its monitor changes or
// is gone (keep_monitor_sessions_of). A halted session (its frame callback failed, its item
// closed, its device was lost, reading its frame failed) is stopped by the next request for its
// target, which starts a new one instead of answering the halted session's last frame. Composing
// the desktop therefore finds every monitor's session running. Arriving frames stay on the
// graphics device; a request reads the latest one into a CPU frame. Thread-safe; lock order: a
// session lock, then the capture's frame lock (taken by reads and by the frame pool's thread) or
// the slots' cache lock. A request holds its session lock while it waits for a frame, so a second
// request for the same target waits behind it.
class WgcCapture {
 public:
  WgcCapture(os::GraphicsCapture& capture, os::Clock& clock) : capture_(capture), clock_(clock) {}
  WgcCapture(const WgcCapture&) = delete;
  WgcCapture& operator=(const WgcCapture&) = delete;

  // The newest frame of the window's session, waiting up to 16 ms for one, else the session's
  // last frame; "WGC window capture did not yield a frame yet" when it never delivered one.
  std::expected<SharedFrame, std::string> capture_window_wgc(const WindowEntry& window, const std::string& id,
                                                             std::optional<std::uint32_t> max_width);
  // The same for a monitor, labelled "monitor_wgc", never scaled.
  std::expected<SharedFrame, std::string> capture_monitor_wgc(const MonitorEntry& monitor);

  // Stops every session that no capture has read for wgc_idle_limit (the preview refresher's
  // captures are reads too); returns when to look again. The next request for a stopped target
  // starts a new session.
  os::MonotonicTime stop_idle_sessions(os::MonotonicTime now);

  // Stops the sessions of monitors that are not among `monitors` (by id and handle).
  void keep_monitor_sessions_of(std::span<const MonitorEntry> monitors) {
    monitor_sessions_.keep_sessions_of(monitors);
  }

 private:
  // A new session's slots and running capture, or the start failure's description.
  std::expected<std::pair<std::shared_ptr<WgcFrameSlots>, std::unique_ptr<os::CaptureSession>>, std::string>
  start_session(os::CaptureTarget target, std::string label);

  os::GraphicsCapture& capture_;
  os::Clock& clock_;
  std::once_flag borderless_requested_;
  std::mutex window_mutex_;
  std::optional<WgcWindowSession> window_session_;
  MonitorSessions<WgcMonitorSession> monitor_sessions_;
};

// What a request's wait for a frame of a session gives: within 16 ms, the frame kept since the
// last read, read from the device and fitted (`fresh_subject`), and cached; else the cached frame,
// the very one an earlier read made; else `no_frame_text`.
struct WgcFrameWait {
  std::optional<std::uint32_t> max_width;
  std::string_view fresh_subject;
  std::string_view no_frame_text;
};
std::expected<SharedFrame, std::string> wait_for_wgc_frame(WgcFrameSlots& slots, os::CaptureSession& session,
                                                           os::Clock& clock, const WgcFrameWait& wait);

}  // namespace sh

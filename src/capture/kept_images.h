#pragma once

#include <mutex>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "capture/kept_image.h"
#include "capture/monitor_sessions.h"
#include "desktop/monitor_entry.h"

namespace sh {

// The two images of the whole desktop that are kept apart: GET /capture-screen's and the
// preview's, of other sizes and qualities.
enum class DesktopImage { screen, preview };

// The kept image (kept_image.h) of each capture target, each behind a lock of its own: the
// desktop's two, one per monitor (MonitorSessions: dropped with its monitor), and the last
// window's (a request for another window starts afresh), so that what is kept stays bounded.
// Thread-safe: captures run on the runtime thread and the preview refresher; a lock is held only
// while its image is encoded, never during a capture.
class KeptImages {
 public:
  // Each runs `work(image)` under the target's lock and returns its result.
  template <class Work>
  std::invoke_result_t<Work, KeptImage&> with_desktop(DesktopImage which, Work&& work) {
    Locked& locked = which == DesktopImage::screen ? screen_ : preview_;
    std::lock_guard lock(locked.mutex);
    return work(locked.image);
  }
  template <class Work>
  std::invoke_result_t<Work, KeptImage&> with_monitor(const MonitorEntry& monitor, Work&& work) {
    return monitors_.with_session(monitor, std::forward<Work>(work));
  }
  // `window_id`: the window's handle_id.
  template <class Work>
  std::invoke_result_t<Work, KeptImage&> with_window(const std::string& window_id, Work&& work) {
    std::lock_guard lock(window_.mutex);
    if (window_id_ != window_id) {
      window_.image = KeptImage{};
      window_id_ = window_id;
    }
    return work(window_.image);
  }

  // Drops the images of monitors that are not among `monitors` (by id and handle).
  void keep_monitors_of(std::span<const MonitorEntry> monitors) { monitors_.keep_sessions_of(monitors); }

 private:
  struct Locked {
    std::mutex mutex;
    KeptImage image;
  };

  Locked screen_;
  Locked preview_;
  MonitorSessions<KeptImage> monitors_;
  Locked window_;
  std::string window_id_;  // of window_, under its lock
};

}  // namespace sh

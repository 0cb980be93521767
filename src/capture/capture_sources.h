#pragma once

#include <span>

#include "capture/dxgi_capture.h"
#include "capture/kept_images.h"
#include "capture/wgc_capture.h"
#include "os/platform.h"

namespace sh {

// What a capture reaches: the platform's facilities, the process's capture sessions and the
// capture targets' kept images (owned by HelperState).
struct CaptureSources {
  os::Platform& platform;
  DxgiCapture& dxgi;
  WgcCapture& wgc;
  KeptImages& kept;

  // Releases the duplications, stops the capture sessions and drops the kept images of monitors
  // that are not among `monitors`, the desktop's monitors as just enumerated.
  void keep_sessions_of(std::span<const MonitorEntry> monitors) {
    dxgi.keep_sessions_of(monitors);
    wgc.keep_monitor_sessions_of(monitors);
    kept.keep_monitors_of(monitors);
  }
};

}  // namespace sh

#pragma once

#include <span>

#include "capture/dxgi_capture.h"
#include "capture/wgc_capture.h"
#include "os/platform.h"

namespace sh {

// What a capture reaches: the platform's facilities and the process's capture sessions (owned
// by HelperState).
struct CaptureSources {
  os::Platform& platform;
  DxgiCapture& dxgi;
  WgcCapture& wgc;

  // Releases the duplications and stops the capture sessions of monitors that are not among
  // `monitors`, the desktop's monitors as just enumerated.
  void keep_sessions_of(std::span<const MonitorEntry> monitors) {
    dxgi.keep_sessions_of(monitors);
    wgc.keep_monitor_sessions_of(monitors);
  }
};

}  // namespace sh

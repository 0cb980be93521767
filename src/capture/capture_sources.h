#pragma once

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
};

}  // namespace sh

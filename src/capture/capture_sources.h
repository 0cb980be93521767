#pragma once

#include "capture/dxgi_session.h"
#include "capture/wgc_sessions.h"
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

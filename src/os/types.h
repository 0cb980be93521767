#pragma once

#include <cstdint>
#include <string>

#include "common/geometry.h"
#include "common/os_error.h"

namespace sh::os {

// A top-level or child window: the HWND value read as a signed 64-bit integer. 0 is no window.
using WindowHandle = std::int64_t;
// A display monitor: the HMONITOR value. 0 is no monitor.
using MonitorHandle = std::int64_t;
// A GDI object (device context, bitmap, cursor): the handle value. 0 is none.
using GdiHandle = std::uint64_t;

// A failed platform step: the system call that failed and its error.
struct FailedCall {
  // "DuplicateOutput1", "CreateForMonitor", "Map", ...; empty when no single call is to blame.
  std::string call;
  OsError error;
};

}  // namespace sh::os

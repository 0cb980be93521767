#pragma once

#include <cstdint>
#include <string>

namespace sh::os {

// A top-level or child window: the HWND value read as a signed 64-bit integer. 0 is no window.
using WindowHandle = std::int64_t;
// A display monitor: the HMONITOR value. 0 is no monitor.
using MonitorHandle = std::int64_t;
// A GDI object (device context, bitmap, cursor): the handle value. 0 is none.
using GdiHandle = std::uint64_t;

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A failed platform call. `code` is a Win32 error code, or an HRESULT when `is_hresult` is set
// (0 when the failure has no system code). `message` is the system's own message for the code,
// as the system gives it (possibly with trailing line breaks), or the description of a failure
// that has no code.
struct OsError {
  std::uint32_t code = 0;
  bool is_hresult = false;
  std::string message;
};

}  // namespace sh::os

#pragma once

#include <cstdint>

#include "os/types.h"

namespace sh {

// One listed top-level window, as one enumeration pass saw it; kept only for a request.
struct WindowEntry {
  Rect bounds;  // GetWindowRect at enumeration time, virtual-desktop pixels
  os::WindowHandle handle = 0;
  std::uint32_t process_id = 0;  // 0 when the system reported none
  friend bool operator==(const WindowEntry&, const WindowEntry&) = default;
};

}  // namespace sh

#include "os/win32/win32_dpi_awareness.h"

#include <windows.h>

#include "os/win32/win32_system_function.h"

namespace sh::win32 {

std::uint32_t set_process_per_monitor_aware_v2() {
  using SetProcessDpiAwarenessContextFunction = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
  auto* set_awareness =
      system_function<SetProcessDpiAwarenessContextFunction>(L"user32.dll", "SetProcessDpiAwarenessContext");
  if (set_awareness == nullptr) return ERROR_PROC_NOT_FOUND;
  if (set_awareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return 0;
  return GetLastError();
}

}  // namespace sh::win32

#pragma once

#include <cstdint>

namespace sh::win32 {

// SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2): 0 on success, else
// the thread's last error. Windows 10 before version 1703 lacks the call, which fails with
// ERROR_PROC_NOT_FOUND.
std::uint32_t set_process_per_monitor_aware_v2();

}  // namespace sh::win32

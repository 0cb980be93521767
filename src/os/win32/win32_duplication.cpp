#include "os/win32/win32_duplication.h"

namespace sh::win32 {

std::expected<std::unique_ptr<os::OutputDuplication>, os::OsError> Win32Duplication::open(os::MonitorHandle) {
  return {};
}

}  // namespace sh::win32

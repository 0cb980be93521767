#include "os/win32/win32_input.h"

namespace sh::win32 {

std::uint32_t Win32Input::send_input(const os::InputRecord&) {
  return {};
}
bool Win32Input::set_cursor_pos(std::int32_t, std::int32_t) {
  return {};
}

}  // namespace sh::win32

#include "os/win32/win32_input.h"

#include <windows.h>

#include <cstdint>

namespace sh::win32 {
namespace {

INPUT to_win32_input(const os::InputRecord& record) {
  INPUT input{};
  if (record.type == os::InputRecord::Type::mouse) {
    input.type = INPUT_MOUSE;
    input.mi.dx = record.dx;
    input.mi.dy = record.dy;
    input.mi.mouseData = static_cast<DWORD>(record.mouse_data);
    input.mi.dwFlags = record.flags;
    input.mi.time = record.time;
    input.mi.dwExtraInfo = static_cast<ULONG_PTR>(record.extra_info);
  } else {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = record.vk;
    input.ki.wScan = record.scan;
    input.ki.dwFlags = record.flags;
    input.ki.time = record.time;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(record.extra_info);
  }
  return input;
}

}  // namespace

std::uint32_t Win32Input::send_input(const os::InputRecord& record) {
  INPUT input = to_win32_input(record);
  return SendInput(1, &input, sizeof(INPUT));
}

bool Win32Input::set_cursor_pos(std::int32_t x, std::int32_t y) {
  return SetCursorPos(x, y) != FALSE;
}

os::KeyboardLayout Win32Input::keyboard_layout(std::uint32_t thread_id) {
  return reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(thread_id));
}

std::uint16_t Win32Input::map_virtual_key_to_scan_code(std::uint16_t vk, os::KeyboardLayout layout) {
  const auto locale = reinterpret_cast<HKL>(static_cast<std::uintptr_t>(layout));
  return static_cast<std::uint16_t>(MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX, locale));
}

}  // namespace sh::win32

#pragma once

#include "os/input.h"

namespace sh::win32 {

class Win32Input final : public os::Input {
 public:
  std::uint32_t send_input(const os::InputRecord& record) override;
  bool set_cursor_pos(std::int32_t x, std::int32_t y) override;
  os::KeyboardLayout keyboard_layout(std::uint32_t thread_id) override;
  std::uint16_t map_virtual_key_to_scan_code(std::uint16_t vk, os::KeyboardLayout layout) override;
};

}  // namespace sh::win32

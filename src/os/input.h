#pragma once

#include <cstdint>

namespace sh::os {

// An input locale (HKL): the handle value. The system's keyboard layouts are per thread.
using KeyboardLayout = std::uint64_t;

// One INPUT record, field for field.
struct InputRecord {
  enum class Type : std::uint32_t { mouse = 0, keyboard = 1 };
  Type type = Type::mouse;
  // Mouse fields (type mouse).
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::int32_t mouse_data = 0;
  // Keyboard fields (type keyboard).
  std::uint16_t vk = 0;
  std::uint16_t scan = 0;
  // dwFlags of the mouse or keyboard part.
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint64_t extra_info = 0;
  friend bool operator==(const InputRecord&, const InputRecord&) = default;
};

// Synthesized input. Called on the runtime thread only.
class Input {
 public:
  virtual ~Input() = default;

  // SendInput with one record: the number of events the system inserted (1 or 0).
  virtual std::uint32_t send_input(const InputRecord& record) = 0;
  virtual bool set_cursor_pos(std::int32_t x, std::int32_t y) = 0;
  // GetKeyboardLayout: the input locale of a thread; thread 0 is the calling thread.
  virtual KeyboardLayout keyboard_layout(std::uint32_t thread_id) = 0;
  // MapVirtualKeyExW with MAPVK_VK_TO_VSC_EX: the key's scan code in a keyboard layout, with 0xE0
  // or 0xE1 in the high byte for some extended keys; 0 when the layout has none.
  virtual std::uint16_t map_virtual_key_to_scan_code(std::uint16_t vk, KeyboardLayout layout) = 0;
};

}  // namespace sh::os

#include "input/input_events.h"

#include "input/key_tables.h"

namespace sh {
namespace {

os::InputRecord mouse_event(std::int32_t dx, std::int32_t dy, std::int32_t mouse_data, std::uint32_t flags) {
  os::InputRecord event;
  event.type = os::InputRecord::Type::mouse;
  event.dx = dx;
  event.dy = dy;
  event.mouse_data = mouse_data;
  event.flags = flags;
  return event;
}

os::InputRecord keyboard_event(std::uint16_t vk, std::uint16_t scan, std::uint32_t flags) {
  os::InputRecord event;
  event.type = os::InputRecord::Type::keyboard;
  event.vk = vk;
  event.scan = scan;
  event.flags = flags;
  return event;
}

}  // namespace

os::InputRecord mouse_flags_event(std::uint32_t flags) {
  return mouse_event(0, 0, 0, flags);
}

os::InputRecord absolute_move_event(std::int32_t dx, std::int32_t dy) {
  return mouse_event(dx, dy, 0, mouse_flags::move | mouse_flags::virtual_desk | mouse_flags::absolute);
}

os::InputRecord wheel_event(std::int32_t amount) {
  return mouse_event(0, 0, amount, mouse_flags::wheel);
}

os::InputRecord virtual_key_event(std::uint16_t vk, std::uint16_t scan_code, bool up) {
  const std::uint32_t extended = is_extended_key(vk) ? key_flags::extended_key : 0;
  return keyboard_event(vk, scan_code, extended | (up ? key_flags::key_up : 0));
}

os::InputRecord unicode_unit_event(char16_t unit, bool up) {
  return keyboard_event(0, unit, key_flags::unicode | (up ? key_flags::key_up : 0));
}

os::KeyboardLayout foreground_keyboard_layout(os::Windowing& windowing, os::Input& input) {
  const os::WindowHandle foreground = windowing.foreground_window();
  // Thread 0 stands for the calling thread.
  return input.keyboard_layout(foreground != 0 ? windowing.window_thread_id(foreground) : 0);
}

std::uint16_t virtual_key_scan_code(os::Input& input, std::uint16_t vk, os::KeyboardLayout layout) {
  return input.map_virtual_key_to_scan_code(vk, layout) & 0xFF;
}

SendResult send_single_input(os::Input& input, const os::InputRecord& event) {
  constexpr std::uint32_t requested = 1;
  const std::uint32_t inserted = input.send_input(event);
  if (inserted == requested) return {};
  return std::unexpected("SendInput sent " + std::to_string(inserted) + " of " + std::to_string(requested) +
                         " events");
}

SendResult send_mouse_flags(os::Input& input, std::uint32_t flags) {
  return send_single_input(input, mouse_flags_event(flags));
}

SendResult send_virtual_key(os::Input& input, std::uint16_t vk, os::KeyboardLayout layout, bool up) {
  return send_single_input(input, virtual_key_event(vk, virtual_key_scan_code(input, vk, layout), up));
}

SendResult send_unicode_unit(os::Input& input, char16_t unit, bool up) {
  return send_single_input(input, unicode_unit_event(unit, up));
}

}  // namespace sh

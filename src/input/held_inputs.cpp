#include "input/held_inputs.h"

#include <algorithm>
#include <iterator>
#include <ranges>

namespace sh {

HeldInputs::~HeldInputs() {
  for (const os::InputRecord& pending : std::views::reverse(pending_releases_)) {
    static_cast<void>(send_single_input(input_, pending));
  }
}

SendResult HeldInputs::button_down(const MouseButton& button) {
  return press(mouse_flags_event(button.down_flag), mouse_flags_event(button.up_flag));
}

SendResult HeldInputs::button_up(const MouseButton& button) {
  return release(mouse_flags_event(button.up_flag));
}

SendResult HeldInputs::key_down(std::uint16_t vk, os::KeyboardLayout layout) {
  const std::uint16_t scan_code = virtual_key_scan_code(input_, vk, layout);
  return press(virtual_key_event(vk, scan_code, false), virtual_key_event(vk, scan_code, true));
}

SendResult HeldInputs::key_up(std::uint16_t vk, os::KeyboardLayout layout) {
  return release(virtual_key_event(vk, virtual_key_scan_code(input_, vk, layout), true));
}

SendResult HeldInputs::press(const os::InputRecord& down, const os::InputRecord& release) {
  auto sent = send_single_input(input_, down);
  if (sent) pending_releases_.push_back(release);
  return sent;
}

SendResult HeldInputs::release(const os::InputRecord& release) {
  auto sent = send_single_input(input_, release);
  if (!sent) return sent;
  const auto held = std::find(pending_releases_.rbegin(), pending_releases_.rend(), release);
  if (held != pending_releases_.rend()) pending_releases_.erase(std::next(held).base());
  return sent;
}

}  // namespace sh

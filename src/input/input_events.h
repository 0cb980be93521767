#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "os/input.h"
#include "os/windowing.h"

namespace sh {

// An event went in, or the "SendInput sent {} of {} events" text.
using SendResult = std::expected<void, std::string>;

namespace mouse_flags {
inline constexpr std::uint32_t move = 0x0001;
inline constexpr std::uint32_t left_down = 0x0002;
inline constexpr std::uint32_t left_up = 0x0004;
inline constexpr std::uint32_t right_down = 0x0008;
inline constexpr std::uint32_t right_up = 0x0010;
inline constexpr std::uint32_t middle_down = 0x0020;
inline constexpr std::uint32_t middle_up = 0x0040;
inline constexpr std::uint32_t wheel = 0x0800;
inline constexpr std::uint32_t virtual_desk = 0x4000;
inline constexpr std::uint32_t absolute = 0x8000;
}  // namespace mouse_flags

namespace key_flags {
inline constexpr std::uint32_t extended_key = 0x0001;
inline constexpr std::uint32_t key_up = 0x0002;
inline constexpr std::uint32_t unicode = 0x0004;
}  // namespace key_flags

inline constexpr std::int32_t kWheelDelta = 120;

// The events of this subsystem; `time` and `extra_info` are always 0.
os::InputRecord mouse_flags_event(std::uint32_t flags);
os::InputRecord absolute_move_event(std::int32_t dx, std::int32_t dy);
os::InputRecord wheel_event(std::int32_t amount);
// A virtual key's event carries the key's scan code (the low byte of what the layout maps it to:
// programs that read scan codes see the key pressed) and, for an extended key, KEYEVENTF_EXTENDEDKEY.
// The flag comes from the key table, not from the mapped code's E0 prefix, which some systems omit.
os::InputRecord virtual_key_event(std::uint16_t vk, std::uint16_t scan_code, bool up);
os::InputRecord unicode_unit_event(char16_t unit, bool up);

// The keyboard layout of the thread that owns the foreground window: the thread that receives
// the keys and reads their scan codes in its own layout, which need not be the helper's. The
// helper's own layout when no window has the foreground.
os::KeyboardLayout foreground_keyboard_layout(os::Windowing& windowing, os::Input& input);

// The scan code that goes into a virtual key's events in a keyboard layout.
std::uint16_t virtual_key_scan_code(os::Input& input, std::uint16_t vk, os::KeyboardLayout layout);

// One SendInput call with one record; fails unless the system inserted it.
SendResult send_single_input(os::Input& input, const os::InputRecord& event);

SendResult send_mouse_flags(os::Input& input, std::uint32_t flags);
SendResult send_virtual_key(os::Input& input, std::uint16_t vk, os::KeyboardLayout layout, bool up);
SendResult send_unicode_unit(os::Input& input, char16_t unit, bool up);

}  // namespace sh

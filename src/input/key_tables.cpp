#include "input/key_tables.h"

#include <algorithm>
#include <array>

namespace sh {
namespace {

struct KeyName {
  std::string_view name;
  std::uint16_t vk;
  bool chord_base;
};

constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkMenu = 0x12;
constexpr std::uint16_t kVkLeftWin = 0x5B;

constexpr std::array kNamedKeys = {
    KeyName{"enter", 0x0D, true},
    KeyName{"tab", 0x09, true},
    KeyName{"escape", 0x1B, true},
    KeyName{"esc", 0x1B, true},
    KeyName{"backspace", 0x08, true},
    KeyName{"delete", 0x2E, true},
    KeyName{"del", 0x2E, true},
    KeyName{"ctrl", kVkControl, false},
    KeyName{"control", kVkControl, false},
    KeyName{"shift", kVkShift, false},
    KeyName{"alt", kVkMenu, false},
    KeyName{"meta", kVkLeftWin, false},
    KeyName{"win", kVkLeftWin, false},
    KeyName{"cmd", kVkLeftWin, false},
    KeyName{"arrowup", 0x26, true},
    KeyName{"up", 0x26, true},
    KeyName{"arrowdown", 0x28, true},
    KeyName{"down", 0x28, true},
    KeyName{"arrowleft", 0x25, true},
    KeyName{"left", 0x25, true},
    KeyName{"arrowright", 0x27, true},
    KeyName{"right", 0x27, true},
    KeyName{"home", 0x24, true},
    KeyName{"end", 0x23, true},
    KeyName{"pageup", 0x21, true},
    KeyName{"pagedown", 0x22, true},
    KeyName{"f4", 0x73, true},
    KeyName{"f5", 0x74, true},
    KeyName{"space", 0x20, true},
};

constexpr std::array<std::uint16_t, 15> kExtendedKeys = {
    0x21,  // VK_PRIOR (Page Up)
    0x22,  // VK_NEXT (Page Down)
    0x23,  // VK_END
    0x24,  // VK_HOME
    0x25,  // VK_LEFT
    0x26,  // VK_UP
    0x27,  // VK_RIGHT
    0x28,  // VK_DOWN
    0x2D,  // VK_INSERT
    0x2E,  // VK_DELETE
    0x5B,  // VK_LWIN
    0x5C,  // VK_RWIN
    0x5D,  // VK_APPS (the menu key)
    0xA3,  // VK_RCONTROL
    0xA5,  // VK_RMENU
};

const KeyName* find_key_name(std::string_view name) {
  const auto found = std::ranges::find(kNamedKeys, name, &KeyName::name);
  return found == kNamedKeys.end() ? nullptr : &*found;
}

}  // namespace

std::optional<NamedKey> find_named_key(std::string_view name) {
  const KeyName* key = find_key_name(name);
  if (key == nullptr) return std::nullopt;
  return NamedKey{key->vk, key->chord_base};
}

std::optional<std::uint16_t> find_modifier(std::string_view name) {
  const KeyName* key = find_key_name(name);
  if (key == nullptr || key->chord_base) return std::nullopt;
  return key->vk;
}

bool is_extended_key(std::uint16_t vk) {
  return std::ranges::find(kExtendedKeys, vk) != kExtendedKeys.end();
}

std::optional<std::uint16_t> letter_or_digit_key(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  const char c = text.front();
  if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c);
  return std::nullopt;
}

}  // namespace sh

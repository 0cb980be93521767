#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sh {

struct MouseButton {
  std::string name;  // "left", "right" or "middle"
  std::uint32_t down_flag = 0;
  std::uint32_t up_flag = 0;
};

// "right" and "middle" after ASCII lower-casing name those buttons; any other text, including an
// empty one, names the left button. Never fails.
MouseButton parse_mouse_button(std::string_view text);

}  // namespace sh

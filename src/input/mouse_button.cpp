#include "input/mouse_button.h"

#include "common/text.h"
#include "input/input_events.h"

namespace sh {

MouseButton parse_mouse_button(std::string_view text) {
  const std::string name = ascii_lower(text);
  if (name == "right") return {"right", mouse_flags::right_down, mouse_flags::right_up};
  if (name == "middle") return {"middle", mouse_flags::middle_down, mouse_flags::middle_up};
  return {"left", mouse_flags::left_down, mouse_flags::left_up};
}

}  // namespace sh

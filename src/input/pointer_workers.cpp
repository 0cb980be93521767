#include "input/pointer_workers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/json_or_null.h"
#include "input/cursor_placement.h"
#include "input/held_inputs.h"
#include "input/input_events.h"
#include "input/mouse_button.h"

namespace sh {
namespace {

constexpr std::uint32_t kDoubleClickPauseMs = 60;
constexpr std::int32_t kMaxWheelNotches = 10;

SendResult click_once(HeldInputs& held, const MouseButton& button) {
  if (auto down = held.button_down(button); !down) return down;
  return held.button_up(button);
}

}  // namespace

JsonReply pointer_move(os::Platform& platform, Point point) {
  if (auto moved = move_cursor(platform.input, platform.displays, point); !moved) {
    return std::unexpected(std::move(moved.error()));
  }
  return nlohmann::json{{"native", true}, {"ok", true}, {"x", point.x}, {"y", point.y}};
}

JsonReply pointer_click(os::Platform& platform, Point point, std::string_view button_text,
                        bool double_click) {
  if (auto moved = move_cursor(platform.input, platform.displays, point); !moved) {
    return std::unexpected(std::move(moved.error()));
  }
  const MouseButton button = parse_mouse_button(button_text);
  HeldInputs held(platform.input);
  if (auto clicked = click_once(held, button); !clicked) return std::unexpected(std::move(clicked.error()));
  if (double_click) {
    platform.clock.sleep_ms(kDoubleClickPauseMs);
    if (auto clicked = click_once(held, button); !clicked) return std::unexpected(std::move(clicked.error()));
  }
  return nlohmann::json{{"button", button.name}, {"doubleClick", double_click},
                        {"native", true},        {"ok", true},
                        {"x", point.x},          {"y", point.y}};
}

JsonReply pointer_scroll(os::Platform& platform, std::optional<std::int32_t> x, std::optional<std::int32_t> y,
                         std::int32_t delta_y) {
  if (x && y) {
    if (auto moved = move_cursor(platform.input, platform.displays, {*x, *y}); !moved) {
      return std::unexpected(std::move(moved.error()));
    }
  }
  const std::int32_t amount = std::clamp(delta_y, -kMaxWheelNotches, kMaxWheelNotches) * kWheelDelta;
  if (auto sent = send_single_input(platform.input, wheel_event(amount)); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  return nlohmann::json{
      {"deltaY", delta_y}, {"native", true}, {"ok", true}, {"x", json_or_null(x)}, {"y", json_or_null(y)}};
}

}  // namespace sh

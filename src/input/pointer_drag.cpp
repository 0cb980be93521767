#include "input/pointer_workers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "input/cursor_placement.h"
#include "input/held_inputs.h"
#include "input/mouse_button.h"

namespace sh {
namespace {

constexpr std::uint32_t kDefaultDragSteps = 10;
constexpr std::uint32_t kMaxDragSteps = 64;
constexpr std::uint32_t kDragStepPauseMs = 8;

std::uint32_t drag_step_count(std::optional<std::uint32_t> requested) {
  return std::clamp(requested.value_or(kDefaultDragSteps), std::uint32_t{1}, kMaxDragSteps);
}

// Rounded half away from zero and saturated to the 32-bit range. The difference is taken in
// 64 bits so that a drag across the whole 32-bit range does not wrap.
std::int32_t interpolate_axis(std::int32_t start, std::int32_t end, double t) {
  const double difference = static_cast<double>(static_cast<std::int64_t>(end) - start);
  const double rounded = std::round(t * difference + start);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

Point interpolate(Point start, Point end, double t) {
  return {interpolate_axis(start.x, end.x, t), interpolate_axis(start.y, end.y, t)};
}

}  // namespace

JsonReply pointer_drag(os::Platform& platform, Point start, Point end, std::string_view button_text,
                       std::optional<std::uint32_t> steps) {
  const MouseButton button = parse_mouse_button(button_text);
  const std::uint32_t step_count = drag_step_count(steps);
  if (auto moved = move_cursor(platform.input, platform.displays, start); !moved) {
    return std::unexpected(std::move(moved.error()));
  }
  HeldInputs held(platform.input);
  if (auto down = held.button_down(button); !down) return std::unexpected(std::move(down.error()));
  for (std::uint32_t step = 1; step <= step_count; ++step) {
    const double t = static_cast<double>(step) / step_count;
    auto moved = move_cursor(platform.input, platform.displays, interpolate(start, end, t));
    if (!moved) return std::unexpected(std::move(moved.error()));
    platform.clock.sleep_ms(kDragStepPauseMs);
  }
  if (auto up = held.button_up(button); !up) return std::unexpected(std::move(up.error()));
  return nlohmann::json{{"button", button.name}, {"endX", end.x},      {"endY", end.y},
                        {"native", true},        {"ok", true},         {"startX", start.x},
                        {"startY", start.y},     {"steps", step_count}};
}

}  // namespace sh

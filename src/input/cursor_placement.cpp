#include "input/cursor_placement.h"

#include <algorithm>

#include "input/input_events.h"

namespace sh {
namespace {

constexpr std::int64_t kAbsoluteScale = 65535;

// Differences are taken in 64 bits so that a point far outside the screen clamps instead of
// overflowing; within the screen the result equals the 32-bit computation.
std::int32_t normalise_axis(std::int32_t value, std::int32_t origin, std::int32_t extent) {
  const std::int64_t last = static_cast<std::int64_t>(extent) - 1;
  const std::int64_t offset = std::clamp<std::int64_t>(static_cast<std::int64_t>(value) - origin, 0, last);
  return static_cast<std::int32_t>(offset * kAbsoluteScale / last);
}

}  // namespace

Point normalise_to_virtual_screen(const Region& screen, Point point) {
  return {normalise_axis(point.x, screen.x, screen.width), normalise_axis(point.y, screen.y, screen.height)};
}

std::expected<void, std::string> move_cursor(os::Input& input, os::Displays& displays, Point point) {
  if (input.set_cursor_pos(point.x, point.y)) return {};
  const Region screen = displays.virtual_screen();
  if (screen.width < 2 || screen.height < 2) {
    return std::unexpected("SetCursorPos failed and virtual screen metrics are unavailable");
  }
  const Point normalised = normalise_to_virtual_screen(screen, point);
  auto sent = send_single_input(input, absolute_move_event(normalised.x, normalised.y));
  if (!sent)
    return std::unexpected("SetCursorPos failed and SendInput absolute move fallback failed: " +
                           sent.error());
  return {};
}

}  // namespace sh

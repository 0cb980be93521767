#include "os/sim/sim_framebuffer.h"

#include <algorithm>
#include <cstring>
#include <ranges>

namespace sh::sim {
namespace {

void paint_children(const SimWindowsState& windows, os::WindowHandle parent, const Rect& area,
                    std::uint8_t* target, std::size_t stride) {
  for (const SimWindow& child : windows.windows | std::views::reverse) {
    if (child.parent != parent || !child.visible) continue;
    fill_rect(area, child.rect, child.color, target, stride);
    paint_children(windows, child.handle, area, target, stride);
  }
}

}  // namespace

void fill_rect(const Rect& area, const Rect& fill, std::uint32_t color, std::uint8_t* target,
               std::size_t stride) {
  const std::int64_t left = std::max(area.left, fill.left);
  const std::int64_t right = std::min(area.right, fill.right);
  const std::int64_t top = std::max(area.top, fill.top);
  const std::int64_t bottom = std::min(area.bottom, fill.bottom);
  if (left >= right || top >= bottom) return;
  const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                                 static_cast<std::uint8_t>(color >> 16),
                                 static_cast<std::uint8_t>(color >> 24)};
  for (std::int64_t y = top; y < bottom; ++y) {
    std::uint8_t* row = target + static_cast<std::size_t>(y - area.top) * stride;
    for (std::int64_t x = left; x < right; ++x)
      std::memcpy(row + static_cast<std::size_t>(x - area.left) * 4, pixel, 4);
  }
}

void paint_screen(const SimDesktop& desktop, const Rect& area, std::uint8_t* target, std::size_t stride) {
  fill_rect(area, area, desktop.capture.background_color, target, stride);
  paint_children(desktop.windows, 0, area, target, stride);
}

}  // namespace sh::sim

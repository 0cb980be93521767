#include "capture/own_window_mask.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "common/text.h"
#include "desktop/window_enumeration.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

std::int32_t saturating_add(std::int32_t edge, std::int32_t extent) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{edge} + extent, kMax));
}

bool names_remote_desktop(os::Windowing& windowing, os::WindowHandle window) {
  const std::string title = ascii_lower(read_window_title(windowing, window).value_or(""));
  return title.find("remote desktop") != std::string::npos;
}

// Paints `area`, in frame coordinates, black, stopping at the buffer's end.
void paint_black(std::span<std::uint8_t> pixels, std::uint32_t width, const Rect& area) {
  static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    for (std::int64_t x = area.left; x < area.right; ++x) {
      const std::size_t offset = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
      if (offset + 4 > pixels.size()) return;
      std::memcpy(pixels.data() + offset, kBlack, 4);
    }
  }
}

// Where the helper's own remote-desktop windows overlap `area`, in its frame coordinates: within
// 0 … width and 0 … height, so they fit the 32 bits of a Rect.
std::vector<Rect> own_window_areas(os::Windowing& windowing, os::Process& process, const Region& area) {
  std::vector<Rect> areas;
  if (area.width <= 0 || area.height <= 0) return areas;
  const auto windows = enumerate_windows(windowing);
  if (!windows) return areas;
  const std::int32_t right = saturating_add(area.x, area.width);
  const std::int32_t bottom = saturating_add(area.y, area.height);
  const std::uint32_t own_process = process.process_id();
  const auto in_frame = [](std::int32_t edge, std::int32_t origin, std::int32_t extent) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{edge} - origin, 0, extent));
  };
  for (const WindowEntry& window : *windows) {
    if (window.process_id != own_process || !names_remote_desktop(windowing, window.handle)) continue;
    const std::int32_t overlap_left = std::max(window.bounds.left, area.x);
    const std::int32_t overlap_top = std::max(window.bounds.top, area.y);
    const std::int32_t overlap_right = std::min(window.bounds.right, right);
    const std::int32_t overlap_bottom = std::min(window.bounds.bottom, bottom);
    if (overlap_left >= overlap_right || overlap_top >= overlap_bottom) continue;
    areas.push_back({in_frame(overlap_left, area.x, area.width), in_frame(overlap_top, area.y, area.height),
                     in_frame(overlap_right, area.x, area.width),
                     in_frame(overlap_bottom, area.y, area.height)});
  }
  return areas;
}

void paint_areas(std::span<const Rect> areas, std::span<std::uint8_t> pixels, std::uint32_t width) {
  for (const Rect& area : areas) paint_black(pixels, width, area);
}

}  // namespace

void mask_own_windows(os::Windowing& windowing, os::Process& process, const Region& area,
                      std::span<std::uint8_t> pixels) {
  if (pixels.empty()) return;
  paint_areas(own_window_areas(windowing, process, area), pixels, static_cast<std::uint32_t>(area.width));
}

SharedFrame mask_own_windows(os::Windowing& windowing, os::Process& process, Point corner,
                             SharedFrame frame) {
  if (frame->pixels.empty()) return frame;
  const Region area{corner.x, corner.y, static_cast<std::int32_t>(frame->width),
                    static_cast<std::int32_t>(frame->height)};
  const auto areas = own_window_areas(windowing, process, area);
  if (areas.empty()) return frame;
  auto painted = std::make_shared<BgraFrame>(*frame);
  painted->changes.reset();  // what the source reported changed does not cover the painting
  paint_areas(areas, painted->pixels, painted->width);
  return painted;
}

}  // namespace sh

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

std::int32_t saturating_add(std::int32_t edge, std::uint32_t extent) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{edge} + extent, kMax));
}

bool names_remote_desktop(os::Windowing& windowing, os::WindowHandle window) {
  const std::string title = ascii_lower(read_window_title(windowing, window).value_or(""));
  return title.find("remote desktop") != std::string::npos;
}

// Paints the frame-coordinate rows [top, bottom) x columns [left, right) black, stopping at the
// buffer's end.
void paint_black(std::span<std::uint8_t> pixels, std::uint32_t width, std::int64_t left, std::int64_t top,
                 std::int64_t right, std::int64_t bottom) {
  static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};
  for (std::int64_t y = top; y < bottom; ++y) {
    for (std::int64_t x = left; x < right; ++x) {
      const std::size_t offset = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
      if (offset + 4 > pixels.size()) return;
      std::memcpy(pixels.data() + offset, kBlack, 4);
    }
  }
}

// A frame-coordinate rectangle [left, right) x [top, bottom) to paint.
struct PaintArea {
  std::int64_t left, top, right, bottom;
};

std::vector<PaintArea> own_window_areas(os::Windowing& windowing, os::Process& process, std::int32_t left,
                                        std::int32_t top, std::uint32_t width, std::uint32_t height) {
  std::vector<PaintArea> areas;
  if (width == 0 || height == 0) return areas;
  const auto windows = enumerate_windows(windowing);
  if (!windows) return areas;
  const std::int32_t right = saturating_add(left, width);
  const std::int32_t bottom = saturating_add(top, height);
  const std::uint32_t own_process = process.process_id();
  for (const WindowEntry& window : *windows) {
    if (window.process_id != own_process || !names_remote_desktop(windowing, window.handle)) continue;
    const std::int32_t area_left = std::max(window.bounds.left, left);
    const std::int32_t area_top = std::max(window.bounds.top, top);
    const std::int32_t area_right = std::min(window.bounds.right, right);
    const std::int32_t area_bottom = std::min(window.bounds.bottom, bottom);
    if (area_left >= area_right || area_top >= area_bottom) continue;
    areas.push_back({std::max<std::int64_t>(std::int64_t{area_left} - left, 0),
                     std::max<std::int64_t>(std::int64_t{area_top} - top, 0),
                     std::min<std::int64_t>(std::int64_t{area_right} - left, width),
                     std::min<std::int64_t>(std::int64_t{area_bottom} - top, height)});
  }
  return areas;
}

void paint_areas(std::span<const PaintArea> areas, std::span<std::uint8_t> pixels, std::uint32_t width) {
  for (const PaintArea& area : areas)
    paint_black(pixels, width, area.left, area.top, area.right, area.bottom);
}

}  // namespace

void mask_own_windows(os::Windowing& windowing, os::Process& process, std::int32_t left, std::int32_t top,
                      std::uint32_t width, std::uint32_t height, std::span<std::uint8_t> pixels) {
  if (pixels.empty()) return;
  paint_areas(own_window_areas(windowing, process, left, top, width, height), pixels, width);
}

SharedFrame mask_own_windows(os::Windowing& windowing, os::Process& process, std::int32_t left,
                             std::int32_t top, SharedFrame frame) {
  if (frame->pixels.empty()) return frame;
  const auto areas = own_window_areas(windowing, process, left, top, frame->width, frame->height);
  if (areas.empty()) return frame;
  auto painted = std::make_shared<BgraFrame>(*frame);
  paint_areas(areas, painted->pixels, painted->width);
  return painted;
}

}  // namespace sh

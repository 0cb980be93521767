#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace sh {

// The program's one geometry vocabulary, in virtual-desktop pixels. The platform seam converts
// the system's own structures (RECT, POINT, metrics) to these.

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle by its edges, right and bottom exclusive: how Windows reports windows, monitors
// and work areas. The extent is computed in 64 bits, so extreme edges cannot overflow.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int64_t width() const { return std::int64_t{right} - left; }
  std::int64_t height() const { return std::int64_t{bottom} - top; }
  // Whether it holds no pixel: no width or no height, or an inverted extent.
  bool empty() const { return width() <= 0 || height() <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A rectangle by its top-left corner and its extent: how system metrics and captured areas
// state it.
struct Region {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const Region&, const Region&) = default;
};

// `rect` as a region: none when it is empty or a side is longer than a region can say.
inline std::optional<Region> region_of(const Rect& rect) {
  constexpr std::int64_t kLongest = std::numeric_limits<std::int32_t>::max();
  if (rect.empty() || rect.width() > kLongest || rect.height() > kLongest) return std::nullopt;
  return Region{rect.left, rect.top, static_cast<std::int32_t>(rect.width()),
                static_cast<std::int32_t>(rect.height())};
}

}  // namespace sh

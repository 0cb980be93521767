#pragma once

#include <cstdint>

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

}  // namespace sh

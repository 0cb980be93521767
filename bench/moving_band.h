#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/image/row_range.h"
#include "common/geometry.h"

namespace sh::bench {

// A band across the whole picture, a 45th of its height (48 rows at 2160), that moves down by its
// own height at every frame and takes a new colour, so that each frame differs from the one
// before at any scale down to a 45th.
class MovingBand {
 public:
  MovingBand(std::vector<std::uint8_t> picture, std::uint32_t width, std::uint32_t height);

  const std::vector<std::uint8_t>& picture() const { return picture_; }

  // Turns `pixels`, the whole picture as frame `frame - 1` showed it, into frame `frame`: the rows
  // the band leaves get the picture back, then the band is painted at its new place.
  void move(std::uint8_t* pixels, std::uint64_t frame) const;

  // The rows that `move` to frame `frame` writes: those the band leaves, then those it covers.
  std::array<RowRange, 2> moved_rows(std::uint64_t frame) const;

  // Writes `area` of frame `frame` into `target` (rows `stride` bytes apart); what lies outside
  // the picture is left alone.
  void copy(std::uint8_t* target, std::size_t stride, Region area, std::uint64_t frame) const;

 private:
  std::uint32_t top(std::uint64_t frame) const;
  std::uint32_t rows_in(std::uint32_t band_top) const;
  static void fill_row(std::vector<std::uint8_t>& row, std::uint64_t frame);
  void paint(std::uint8_t* pixels, std::size_t stride, std::uint64_t frame) const;

  std::vector<std::uint8_t> picture_;
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t rows_;
};

}  // namespace sh::bench

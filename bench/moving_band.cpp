#include "moving_band.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sh::bench {

MovingBand::MovingBand(std::vector<std::uint8_t> picture, std::uint32_t width, std::uint32_t height)
    : picture_(std::move(picture)),
      width_(width),
      height_(height),
      rows_(std::max<std::uint32_t>(1, height / 45)) {}

void MovingBand::move(std::uint8_t* pixels, std::uint64_t frame) const {
  const std::size_t stride = std::size_t{width_} * 4;
  const std::uint32_t left = top(frame - 1);
  std::memcpy(pixels + left * stride, picture_.data() + left * stride, rows_in(left) * stride);
  paint(pixels, stride, frame);
}

std::array<RowRange, 2> MovingBand::moved_rows(std::uint64_t frame) const {
  const std::uint32_t left = top(frame - 1);
  const std::uint32_t covered = top(frame);
  return {RowRange{left, left + rows_in(left)}, RowRange{covered, covered + rows_in(covered)}};
}

void MovingBand::copy(std::uint8_t* target, std::size_t stride, Region area, std::uint64_t frame) const {
  const auto right = std::min<std::int64_t>(std::int64_t{area.x} + area.width, width_);
  const auto bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.height, height_);
  if (area.x < 0 || area.y < 0 || right <= area.x || bottom <= area.y) return;
  const std::size_t row_bytes = static_cast<std::size_t>(right - area.x) * 4;
  for (std::int64_t y = area.y; y < bottom; ++y) {
    std::memcpy(
        target + static_cast<std::size_t>(y - area.y) * stride,
        picture_.data() + (static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(area.x)) * 4,
        row_bytes);
  }
  std::vector<std::uint8_t> band_row(row_bytes);
  fill_row(band_row, frame);
  const std::int64_t band_top = std::max<std::int64_t>(top(frame), area.y);
  const std::int64_t band_bottom = std::min<std::int64_t>(top(frame) + rows_in(top(frame)), bottom);
  for (std::int64_t y = band_top; y < band_bottom; ++y)
    std::memcpy(target + static_cast<std::size_t>(y - area.y) * stride, band_row.data(), row_bytes);
}

std::uint32_t MovingBand::top(std::uint64_t frame) const {
  const std::uint64_t places = (height_ + rows_ - 1) / rows_;
  return static_cast<std::uint32_t>(frame % places) * rows_;
}

std::uint32_t MovingBand::rows_in(std::uint32_t band_top) const {
  return std::min(rows_, height_ - band_top);
}

void MovingBand::fill_row(std::vector<std::uint8_t>& row, std::uint64_t frame) {
  const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(frame * 37), static_cast<std::uint8_t>(frame * 91),
                                 static_cast<std::uint8_t>(255 - frame * 53), 255};
  for (std::size_t i = 0; i < row.size(); i += 4) std::memcpy(row.data() + i, pixel, 4);
}

void MovingBand::paint(std::uint8_t* pixels, std::size_t stride, std::uint64_t frame) const {
  std::vector<std::uint8_t> band_row(std::size_t{width_} * 4);
  fill_row(band_row, frame);
  const std::uint32_t band_top = top(frame);
  for (std::uint32_t y = band_top; y < band_top + rows_in(band_top); ++y)
    std::memcpy(pixels + y * stride, band_row.data(), band_row.size());
}

}  // namespace sh::bench

#include "capture/image/width_limit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "capture/image/triangle_resize.h"

namespace sh {
namespace {

std::uint32_t scaled_height(std::uint32_t height, std::uint32_t width, std::int32_t target_width) {
  const double scaled = std::round(static_cast<double>(height) * (static_cast<double>(target_width) / width));
  const double clamped =
      std::clamp(scaled, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  return std::max<std::uint32_t>(static_cast<std::uint32_t>(clamped), 1);
}

}  // namespace

ImageView limit_width(const ImageView& image, std::optional<std::uint32_t> max_width) {
  if (!max_width) return image;
  const std::int32_t limit = std::max(static_cast<std::int32_t>(*max_width), 1);
  if (image.width <= static_cast<std::uint32_t>(limit)) return image;
  const auto width = static_cast<std::uint32_t>(limit);
  const std::uint32_t height = scaled_height(image.height, image.width, limit);
  const std::size_t channels = image.layout == PixelLayout::rgb ? 3 : 4;
  thread_local std::vector<std::uint8_t> resized;
  resized.resize(std::size_t{width} * height * channels);
  resize_triangle({image.pixels, image.width, image.height, channels}, resized.data(), width, height);
  return {resized.data(), width, height, image.layout};
}

std::vector<RowRange> rows_reached(const ImageView& image, const ImageView& limited,
                                   std::span<const RowRange> rows) {
  // Rows filtered to the same height each land on their own number, as when nothing is shrunk.
  return triangle_target_rows(image.height, image.width == limited.width ? image.height : limited.height,
                              rows);
}

}  // namespace sh

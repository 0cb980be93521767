#include "capture/image/width_limit.h"

#include <algorithm>
#include <vector>

#include "capture/image/scaled_height.h"
#include "capture/image/triangle_resize.h"
#include "common/thread_buffers.h"

namespace sh {

ImageView limit_width(const ImageView& image, std::optional<std::uint32_t> max_width) {
  if (!max_width) return image;
  const std::int32_t limit = std::max(static_cast<std::int32_t>(*max_width), 1);
  if (image.width <= static_cast<std::uint32_t>(limit)) return image;
  const auto width = static_cast<std::uint32_t>(limit);
  const std::uint32_t height = scaled_height_at_least_one(image.height, image.width, width);
  std::vector<std::uint8_t>& resized = this_thread_buffers().scaled_image;
  resized.resize(std::size_t{width} * height * bytes_per_pixel(image.layout));
  resize_triangle(image, resized.data(), width, height);
  return {resized.data(), width, height, image.layout};
}

std::vector<RowRange> rows_reached(const ImageView& image, const ImageView& limited,
                                   std::span<const RowRange> rows) {
  // Rows filtered to the same height each land on their own number, as when nothing is shrunk.
  return triangle_target_rows(image.height, image.width == limited.width ? image.height : limited.height,
                              rows);
}

}  // namespace sh

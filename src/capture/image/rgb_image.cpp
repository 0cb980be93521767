#include "capture/image/rgb_image.h"

#include <limits>

namespace sh {
namespace {

// width x 3 x height, or none when it does not fit in 64 bits.
std::optional<std::uint64_t> rgb_byte_count(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t row_bytes = std::uint64_t{width} * 3;
  if (height != 0 && row_bytes > std::numeric_limits<std::uint64_t>::max() / height) return std::nullopt;
  return row_bytes * height;
}

}  // namespace

std::vector<std::uint8_t> bgra_to_rgb(std::span<const std::uint8_t> bgra) {
  const std::size_t pixel_count = bgra.size() / 4;
  std::vector<std::uint8_t> rgb(pixel_count * 3);
  for (std::size_t i = 0; i < pixel_count; ++i) {
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  return rgb;
}

std::optional<RgbImage> make_rgb_image(std::uint32_t width, std::uint32_t height,
                                       std::vector<std::uint8_t> rgb) {
  const auto needed = rgb_byte_count(width, height);
  if (!needed || rgb.size() < *needed) return std::nullopt;
  return RgbImage{std::move(rgb), width, height};
}

std::optional<ImageView> bgra_image_view(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> bgra) {
  const auto needed = rgb_byte_count(width, height);
  if (!needed || bgra.size() / 4 * 3 < *needed) return std::nullopt;
  return ImageView{bgra.data(), width, height, PixelLayout::bgrx};
}

}  // namespace sh

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "capture/image/image_view.h"

namespace sh {

// An 8-bit RGB image whose buffer holds at least width x height x 3 bytes.
struct RgbImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  ImageView view() const { return {pixels.data(), width, height, PixelLayout::rgb}; }
};

// R, G, B of every complete 4-byte B, G, R, A group; an incomplete trailing group is ignored.
std::vector<std::uint8_t> bgra_to_rgb(std::span<const std::uint8_t> bgra);

// None when width x 3 x height overflows 64 bits or `rgb` is shorter than that.
std::optional<RgbImage> make_rgb_image(std::uint32_t width, std::uint32_t height,
                                       std::vector<std::uint8_t> rgb);

// The image make_rgb_image(width, height, bgra_to_rgb(bgra)) would build, read in place from the
// BGRA bytes without the RGB copy; none exactly when that would be none. `bgra` must outlive it.
std::optional<ImageView> bgra_image_view(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> bgra);

}  // namespace sh

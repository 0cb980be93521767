#pragma once

#include <cstddef>
#include <cstdint>

namespace sh {

enum class PixelLayout {
  rgb,   // 3 bytes per pixel: R, G, B
  bgrx,  // 4 bytes per pixel: B, G, R and an ignored byte (a BgraFrame's pixels)
};

constexpr std::size_t bytes_per_pixel(PixelLayout layout) {
  return layout == PixelLayout::rgb ? 3 : 4;
}

// Pixels an encoder or a filter reads, rows top-down without padding. Does not own them.
struct ImageView {
  const std::uint8_t* pixels = nullptr;  // at least width x height pixels of `layout`
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelLayout layout = PixelLayout::rgb;
};

}  // namespace sh

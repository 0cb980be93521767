#pragma once

#include <cstdint>

namespace sh {

// The height of a width x height image scaled to `target_width` wide, rounded to the nearest
// pixel and kept within 32 bits, with two floors: at least 1 where an image is shrunk as it is
// (the encoder's downscale), at least 2 where a frame is fitted, whose dimensions are made even
// afterwards. `width` must not be 0.
std::uint32_t scaled_height_at_least_one(std::uint32_t height, std::uint32_t width,
                                         std::uint32_t target_width);
std::uint32_t scaled_height_at_least_two(std::uint32_t height, std::uint32_t width,
                                         std::uint32_t target_width);

}  // namespace sh

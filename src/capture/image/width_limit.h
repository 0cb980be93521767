#pragma once

#include <cstdint>
#include <optional>

#include "capture/image/rgb_image.h"

namespace sh {

// The image an encoder compresses for `max_width`, read as a signed 32-bit number of at least 1:
// a wider image shrunk to that width with a triangle filter, the height scaled alike (rounded
// half away from zero, at least 1), into a buffer kept for the calling thread, valid until its
// next call; the image itself otherwise.
ImageView limit_width(const ImageView& image, std::optional<std::uint32_t> max_width);

}  // namespace sh

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "capture/image/rgb_image.h"
#include "capture/image/row_range.h"

namespace sh {

// The image an encoder compresses for `max_width`, read as a signed 32-bit number of at least 1:
// a wider image shrunk to that width with a triangle filter, the height scaled alike (rounded
// half away from zero, at least 1), into the calling thread's buffer for it (thread_buffers.h),
// valid until its next call; the image itself otherwise.
ImageView limit_width(const ImageView& image, std::optional<std::uint32_t> max_width);

// The rows of `limited`, limit_width's result for `image`, that a change of the rows `rows` of
// `image` can reach: the same rows when it was not shrunk, else those whose filter reads them.
std::vector<RowRange> rows_reached(const ImageView& image, const ImageView& limited,
                                   std::span<const RowRange> rows);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "capture/image/rgb_image.h"

namespace sh {

// One libjpeg compression of `image` into `output` (cleared first, its capacity reused): a
// baseline JFIF with three components sampled 1 x 1, the standard tables scaled for `quality`
// (1 to 100) and the standard Huffman tables. Fails with libjpeg's own description.
std::expected<void, std::string> compress_jpeg(const ImageView& image, int quality,
                                               std::vector<std::uint8_t>& output);

}  // namespace sh

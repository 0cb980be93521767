#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "capture/image/rgb_image.h"

namespace sh {

// libjpeg's quality for an encoder's: 0 counts as 1, above 100 as 100.
int libjpeg_quality(std::uint8_t quality);

// One libjpeg compression of `image` into `output` (cleared first, its capacity reused): a
// baseline JFIF with three components sampled 1 x 1, the standard tables scaled for `quality`
// (1 to 100), the standard Huffman tables and, unless `restart_interval` is 0, a restart marker
// after every `restart_interval` MCUs (8 x 8 blocks). Fails with libjpeg's own description.
std::expected<void, std::string> compress_jpeg(const ImageView& image, int quality,
                                               std::vector<std::uint8_t>& output,
                                               std::uint16_t restart_interval = 0);

}  // namespace sh

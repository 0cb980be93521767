#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "capture/image/jpeg_strips.h"
#include "capture/image/rgb_image.h"

namespace sh {

// The compressed strips of an image: its JPEG header and each strip's entropy-coded bytes, which
// join_jpeg_strips joins into its JPEG. The buffers keep their capacity from one image to the
// next.
struct CompressedStrips {
  std::vector<std::uint8_t> header;
  std::vector<std::vector<std::uint8_t>> strips;
};

// Compresses the strips of `image`, cut as `layout` says, whose entry in `changed` (one per
// strip) is non-zero, into `compressed`, which holds layout.count strips afterwards; the others
// are left as they are, so they must hold the bytes of the same pixels compressed alike.
// `header` is written whenever a strip is compressed. Runs of changed strips are compressed in
// pieces at the same time on the data-parallel pool, one libjpeg call per piece with a restart
// marker after every strip, and cut at those markers. `quality` is 1 to 100. Fails with
// libjpeg's own description; `compressed` then holds some strips of this image and some of the
// last.
std::expected<void, std::string> compress_changed_strips(const ImageView& image, const JpegStrips& layout,
                                                         int quality, std::span<const std::uint8_t> changed,
                                                         CompressedStrips& compressed);

}  // namespace sh

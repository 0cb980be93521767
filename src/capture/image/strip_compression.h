#pragma once

#include <cstdint>
#include <expected>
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
  std::vector<std::vector<std::uint8_t>> strips;  // layout.count of them
};

// Compresses the strips [first, first + count) of `image`, cut as `layout` says, with one
// libjpeg call and a restart marker after every strip, into a buffer kept for the calling
// thread, and cuts it at the markers into compressed.strips[first] onwards, which must exist;
// the header too when `first` is 0 (the header of any run is the image's, its height set, and
// every encode compresses strip 0 when its settings change). `quality` is 1 to 100. Runs of
// different strips may be compressed into one CompressedStrips at the same time. Fails with
// libjpeg's own description.
std::expected<void, std::string> compress_strip_run(const ImageView& image, const JpegStrips& layout,
                                                    int quality, std::uint32_t first, std::uint32_t count,
                                                    CompressedStrips& compressed);

}  // namespace sh

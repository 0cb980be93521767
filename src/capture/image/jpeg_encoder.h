#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "capture/image/rgb_image.h"

namespace sh {

// A JPEG and the size of the image it holds.
struct EncodedJpeg {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;  // after the encoder's own downscale, if any
  std::uint32_t height = 0;
};

// Encodes a baseline JFIF: three components sampled 1 x 1, the standard quantisation tables
// scaled for `quality` (0 counts as 1, above 100 as 100) and the standard Huffman tables.
// `max_width`, read as a signed 32-bit number of at least 1, first shrinks a wider image to that
// width with a triangle filter, the height scaled alike (at least 1). An RGB view and a BGRX view
// of the same pixels encode to the same bytes. Images of a few hundred rows and more are
// compressed in horizontal strips at the same time on the data-parallel pool and joined with
// restart markers (jpeg_strips.h). The JPEG is written into `reused_output` (cleared first), so
// a caller that hands back the buffer of its previous capture allocates nothing; the downscale
// and the strips work in buffers kept per thread. Fails with libjpeg's own description.
std::expected<EncodedJpeg, std::string> encode_jpeg(const ImageView& image,
                                                    std::optional<std::uint32_t> max_width,
                                                    std::uint8_t quality,
                                                    std::vector<std::uint8_t> reused_output = {});

std::expected<EncodedJpeg, std::string> encode_jpeg(const RgbImage& image,
                                                    std::optional<std::uint32_t> max_width,
                                                    std::uint8_t quality);

}  // namespace sh

#include "capture/image/jpeg_encoder.h"

#include <vector>

#include "capture/image/jpeg_strips.h"
#include "capture/image/libjpeg_compress.h"
#include "capture/image/strip_compression.h"
#include "capture/image/width_limit.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

// Compresses every strip at the same time, into buffers kept for the calling thread's next
// capture, and joins them.
std::expected<void, std::string> compress_strips(const ImageView& image, const JpegStrips& strips,
                                                 int quality, std::vector<std::uint8_t>& output) {
  thread_local CompressedStrips kept;
  const std::vector<std::uint8_t> every_strip(strips.count, 1);
  if (auto done = compress_changed_strips(image, strips, quality, every_strip, kept); !done) return done;
  join_jpeg_strips(kept.header, kept.strips, output);
  return {};
}

}  // namespace

std::expected<EncodedCapture, std::string> encode_jpeg(const ImageView& image,
                                                       std::optional<std::uint32_t> max_width,
                                                       std::uint8_t quality,
                                                       std::vector<std::uint8_t> reused_output) {
  const ImageView encoded = limit_width(image, max_width);
  const int clamped_quality = libjpeg_quality(quality);
  EncodedCapture capture{std::move(reused_output), encoded.width, encoded.height};
  const JpegStrips strips = plan_jpeg_strips(encoded.width, encoded.height, parallel_thread_count());
  const auto done = strips.count == 1 ? compress_jpeg(encoded, clamped_quality, capture.jpeg)
                                      : compress_strips(encoded, strips, clamped_quality, capture.jpeg);
  if (!done) return std::unexpected(done.error());
  return capture;
}

std::expected<EncodedCapture, std::string> encode_jpeg(const RgbImage& image,
                                                       std::optional<std::uint32_t> max_width,
                                                       std::uint8_t quality) {
  return encode_jpeg(image.view(), max_width, quality);
}

}  // namespace sh

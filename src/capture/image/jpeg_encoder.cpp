#include "capture/image/jpeg_encoder.h"

#include <vector>

#include "capture/image/jpeg_strips.h"
#include "capture/image/libjpeg_compress.h"
#include "capture/image/strip_compression.h"
#include "capture/image/width_limit.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

// Compresses the strips at the same time, into buffers kept for the calling thread's next
// capture, and joins them.
std::expected<void, std::string> compress_strips(const ImageView& image, const JpegStrips& strips,
                                                 int quality, std::vector<std::uint8_t>& output) {
  thread_local CompressedStrips kept;
  // The pool threads reach the calling thread's buffers through this reference, not by name.
  CompressedStrips& compressed = kept;
  compressed.strips.resize(strips.count);
  std::vector<std::string> errors(strips.count);
  parallel_rows(strips.count, [&](std::size_t strip) {
    auto done = compress_strip_run(image, strips, quality, static_cast<std::uint32_t>(strip), 1, compressed);
    if (!done) errors[strip] = std::move(done.error());
  });
  for (std::string& error : errors) {
    if (!error.empty()) return std::unexpected(std::move(error));
  }
  join_jpeg_strips(compressed.header, compressed.strips, output);
  return {};
}

}  // namespace

std::expected<EncodedJpeg, std::string> encode_jpeg(const ImageView& image,
                                                    std::optional<std::uint32_t> max_width,
                                                    std::uint8_t quality,
                                                    std::vector<std::uint8_t> reused_output) {
  const ImageView encoded = limit_width(image, max_width);
  const int clamped_quality = libjpeg_quality(quality);
  EncodedJpeg jpeg{std::move(reused_output), encoded.width, encoded.height};
  const JpegStrips strips = plan_jpeg_strips(encoded.width, encoded.height, parallel_thread_count());
  const auto done = strips.count == 1 ? compress_jpeg(encoded, clamped_quality, jpeg.bytes)
                                      : compress_strips(encoded, strips, clamped_quality, jpeg.bytes);
  if (!done) return std::unexpected(done.error());
  return jpeg;
}

std::expected<EncodedJpeg, std::string> encode_jpeg(const RgbImage& image,
                                                    std::optional<std::uint32_t> max_width,
                                                    std::uint8_t quality) {
  return encode_jpeg(image.view(), max_width, quality);
}

}  // namespace sh

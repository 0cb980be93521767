#include "capture/image/jpeg_encoder.h"

#include <algorithm>

#include "capture/image/jpeg_strips.h"
#include "capture/image/libjpeg_compress.h"
#include "capture/image/scaled_height.h"
#include "capture/image/triangle_resize.h"
#include "common/parallel_rows.h"
#include "common/thread_buffers.h"

namespace sh {
namespace {

// The image shrunk to `max_width` when it is wider, in the calling thread's buffer for it
// (thread_buffers.h); the image itself otherwise.
ImageView limit_width(const ImageView& image, std::optional<std::uint32_t> max_width) {
  if (!max_width) return image;
  const std::int32_t limit = std::max(static_cast<std::int32_t>(*max_width), 1);
  if (image.width <= static_cast<std::uint32_t>(limit)) return image;
  const auto width = static_cast<std::uint32_t>(limit);
  const std::uint32_t height = scaled_height_at_least_one(image.height, image.width, width);
  const std::size_t channels = bytes_per_pixel(image.layout);
  std::vector<std::uint8_t>& scaled = this_thread_buffers().scaled_image;
  scaled.resize(std::size_t{width} * height * channels);
  resize_triangle(image, scaled.data(), width, height);
  return {scaled.data(), width, height, image.layout};
}

// Compresses the strips at the same time, each into one of the calling thread's buffers for them
// (thread_buffers.h), and joins them.
std::expected<void, std::string> compress_strips(const ImageView& image, const JpegStrips& strips,
                                                 int quality, std::vector<std::uint8_t>& output) {
  // The pool threads reach the calling thread's buffers through this reference.
  std::vector<std::vector<std::uint8_t>>& strip_jpegs = this_thread_buffers().strip_jpegs;
  strip_jpegs.resize(strips.count);
  std::vector<std::string> errors(strips.count);
  const std::size_t row_bytes = std::size_t{image.width} * bytes_per_pixel(image.layout);
  parallel_rows(strips.count, [&](std::size_t strip) {
    const std::uint32_t first_row = static_cast<std::uint32_t>(strip) * strips.rows;
    const ImageView rows{image.pixels + first_row * row_bytes, image.width,
                         std::min(strips.rows, image.height - first_row), image.layout};
    if (auto done = compress_jpeg(rows, quality, strip_jpegs[strip]); !done) errors[strip] = done.error();
  });
  for (const std::string& error : errors) {
    if (!error.empty()) return std::unexpected(error);
  }
  return join_jpeg_strips(strip_jpegs, image.height, strips.restart_interval, output);
}

}  // namespace

std::expected<EncodedJpeg, std::string> encode_jpeg(const ImageView& image,
                                                    std::optional<std::uint32_t> max_width,
                                                    std::uint8_t quality,
                                                    std::vector<std::uint8_t> reused_output) {
  const ImageView encoded = limit_width(image, max_width);
  const int libjpeg_quality = std::clamp<int>(quality, 1, 100);
  EncodedJpeg jpeg{std::move(reused_output), encoded.width, encoded.height};
  const JpegStrips strips = plan_jpeg_strips(encoded.width, encoded.height, parallel_thread_count());
  const auto done = strips.count == 1 ? compress_jpeg(encoded, libjpeg_quality, jpeg.bytes)
                                      : compress_strips(encoded, strips, libjpeg_quality, jpeg.bytes);
  if (!done) return std::unexpected(done.error());
  return jpeg;
}

std::expected<EncodedJpeg, std::string> encode_jpeg(const RgbImage& image,
                                                    std::optional<std::uint32_t> max_width,
                                                    std::uint8_t quality) {
  return encode_jpeg(image.view(), max_width, quality);
}

}  // namespace sh

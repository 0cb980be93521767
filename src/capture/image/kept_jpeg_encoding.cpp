#include "capture/image/kept_jpeg_encoding.h"

#include <algorithm>

#include "capture/image/libjpeg_compress.h"
#include "capture/image/width_limit.h"
#include "common/parallel_rows.h"

namespace sh {

std::expected<EncodedCapture, std::string> KeptJpegEncoding::encode(
    const ImageView& image, std::optional<std::uint32_t> max_width, std::uint8_t quality,
    std::optional<std::span<const RowRange>> changed_rows, std::vector<std::uint8_t> reused_output) {
  const ImageView encoded = limit_width(image, max_width);
  const Settings settings{image.width,
                          image.height,
                          image.layout,
                          encoded.width,
                          encoded.height,
                          libjpeg_quality(quality),
                          plan_block_row_strips(encoded.width, encoded.height)};
  const bool kept = settings_ == settings;
  settings_.reset();
  mark_strips_to_hash(image, encoded, settings.strips, kept ? changed_rows : std::nullopt);
  const auto hashed = static_cast<std::uint32_t>(std::ranges::count(marks_, std::uint8_t{1}));
  hash_marked_strips(encoded, settings.strips, kept);
  auto done = compress_changed_strips(encoded, settings.strips, settings.quality, marks_, compressed_);
  if (!done) return std::unexpected(std::move(done.error()));
  settings_ = settings;
  last_use_ = {settings.strips.count, hashed,
               static_cast<std::uint32_t>(std::ranges::count(marks_, std::uint8_t{1}))};
  EncodedCapture capture{std::move(reused_output), encoded.width, encoded.height};
  join_jpeg_strips(compressed_.header, compressed_.strips, capture.jpeg);
  return capture;
}

void KeptJpegEncoding::mark_strips_to_hash(const ImageView& image, const ImageView& encoded,
                                           const JpegStrips& strips,
                                           std::optional<std::span<const RowRange>> changed_rows) {
  marks_.assign(strips.count, changed_rows ? 0 : 1);
  if (!changed_rows) return;
  for (const RowRange& rows : rows_reached(image, encoded, *changed_rows)) {
    for (std::uint32_t strip = rows.first / strips.rows; strip * strips.rows < rows.end; ++strip)
      marks_[strip] = 1;
  }
}

void KeptJpegEncoding::hash_marked_strips(const ImageView& encoded, const JpegStrips& strips, bool kept) {
  const std::size_t row_bytes = std::size_t{encoded.width} * (encoded.layout == PixelLayout::rgb ? 3 : 4);
  const std::size_t image_bytes = row_bytes * encoded.height;
  const std::size_t strip_bytes = row_bytes * strips.rows;
  hashes_.resize(strips.count);
  parallel_rows(strips.count, [&](std::size_t strip) {
    if (marks_[strip] == 0) return;
    const std::size_t first = strip * strip_bytes;
    const Hash128 hash = xxh3_128({encoded.pixels + first, std::min(strip_bytes, image_bytes - first)});
    marks_[strip] = !kept || hash != hashes_[strip];
    hashes_[strip] = hash;
  });
}

}  // namespace sh

#include "capture/image/strip_compression.h"

#include <algorithm>
#include <span>

#include "capture/image/libjpeg_compress.h"

namespace sh {

std::expected<void, std::string> compress_strip_run(const ImageView& image, const JpegStrips& layout,
                                                    int quality, std::uint32_t first, std::uint32_t count,
                                                    CompressedStrips& compressed) {
  thread_local std::vector<std::uint8_t> run_jpeg;
  const std::size_t row_bytes = std::size_t{image.width} * bytes_per_pixel(image.layout);
  const std::uint32_t first_row = first * layout.rows;
  const ImageView rows{image.pixels + first_row * row_bytes, image.width,
                       std::min(count * layout.rows, image.height - first_row), image.layout};
  if (auto done = compress_jpeg(rows, quality, run_jpeg, layout.restart_interval); !done) return done;
  const auto parts = jpeg_parts(run_jpeg);
  if (!parts) return std::unexpected(parts.error());
  if (first == 0) write_image_header(*parts, image.height, compressed.header);
  return split_at_restarts(parts->data, std::span(compressed.strips).subspan(first, count));
}

}  // namespace sh

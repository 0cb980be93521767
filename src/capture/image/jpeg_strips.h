#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace sh {

// How an image is cut into horizontal strips that are compressed at the same time and joined
// into one JPEG with restart markers, which decodes to exactly what one compression with that
// restart interval gives.
struct JpegStrips {
  std::uint32_t rows = 0;              // rows per strip, a multiple of 8; the last may have fewer
  std::uint32_t count = 1;             // 1: the image is compressed whole
  std::uint16_t restart_interval = 0;  // 8 x 8 blocks per strip
  friend bool operator==(const JpegStrips&, const JpegStrips&) = default;
};

// Strips of at least 128 rows, about two per thread, each within the 65535 blocks a restart
// interval can count; one strip when `threads` is 1, the image is small or either dimension is
// beyond what a JPEG can hold (so that the compression reports it).
JpegStrips plan_jpeg_strips(std::uint32_t width, std::uint32_t height, std::size_t threads);

// Joins the JPEGs of consecutive strips, compressed alike, into `out`: the first strip's headers
// with the total `height` and a restart interval, then each strip's entropy-coded data, restart
// markers between them, and the end marker. Fails only on a strip that is not such a JPEG.
std::expected<void, std::string> join_jpeg_strips(std::span<const std::vector<std::uint8_t>> strips,
                                                  std::uint32_t height, std::uint16_t restart_interval,
                                                  std::vector<std::uint8_t>& out);

}  // namespace sh

#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace sh {

// How an image is cut into horizontal strips, each one restart interval of the JPEG: the strips'
// entropy-coded bytes do not depend on each other (the DC predictions start afresh at every
// restart marker), so strips can be compressed apart, at the same time or at different times,
// and joined into the bytes of one compression with that restart interval.
struct JpegStrips {
  std::uint32_t rows = 0;              // rows per strip, a multiple of 8; the last may have fewer
  std::uint32_t count = 1;             // 1: the image is compressed whole
  std::uint16_t restart_interval = 0;  // 8 x 8 blocks per strip; 0 when the image is one strip
  friend bool operator==(const JpegStrips&, const JpegStrips&) = default;
};

// Strips of at least 128 rows, about two per thread, each within the 65535 blocks a restart
// interval can count; one strip when `threads` is 1, the image is small or either dimension is
// beyond what a JPEG can hold (so that the compression reports it).
JpegStrips plan_jpeg_strips(std::uint32_t width, std::uint32_t height, std::size_t threads);

// Strips of one row of blocks (8 rows) each, the finest a restart interval can cut; one strip
// when either dimension is zero or beyond what a JPEG can hold (so that the compression reports
// it).
JpegStrips plan_block_row_strips(std::uint32_t width, std::uint32_t height);

// Where a baseline JPEG from libjpeg puts its parts: `header` runs from the start of image to
// the end of the scan header, `data` is the entropy-coded data up to the end marker.
struct JpegParts {
  std::span<const std::uint8_t> header;
  std::span<const std::uint8_t> data;
  std::size_t frame = 0;  // offset of the SOF0 marker in `header`
};

// The parts of `jpeg`; fails on what is not a baseline JPEG with one scan.
std::expected<JpegParts, std::string> jpeg_parts(std::span<const std::uint8_t> jpeg);

// Writes `parts.header` into `header` with the frame's height set to `height`: the header of the
// whole image that `parts` holds strips of.
void write_image_header(const JpegParts& parts, std::uint32_t height, std::vector<std::uint8_t>& header);

// Copies the entropy-coded data of one compression of `segments.size()` consecutive strips, with
// the restart interval of one strip, into `segments`: the bytes between its restart markers,
// markers left out. Fails unless the data holds exactly one restart marker between strips.
std::expected<void, std::string> split_at_restarts(std::span<const std::uint8_t> data,
                                                   std::span<std::vector<std::uint8_t>> segments);

// Writes into `out` the JPEG of an image from its `header` (write_image_header) and the
// entropy-coded bytes of its strips in order: restart markers RST0 to RST7, in turn, between
// them and the end marker after the last.
void join_jpeg_strips(std::span<const std::uint8_t> header,
                      std::span<const std::vector<std::uint8_t>> segments, std::vector<std::uint8_t>& out);

}  // namespace sh

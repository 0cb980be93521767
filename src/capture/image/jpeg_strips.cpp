#include "capture/image/jpeg_strips.h"

#include <algorithm>
#include <cstring>

namespace sh {
namespace {

constexpr std::uint32_t kBlockRows = 8;
constexpr std::uint32_t kMinBlockRowsPerStrip = 16;
constexpr std::uint32_t kMaxDimension = 65500;
constexpr std::uint32_t kMaxRestartInterval = 65535;

constexpr std::uint8_t kMarker = 0xff;
constexpr std::uint8_t kStartOfFrame = 0xc0;
constexpr std::uint8_t kStartOfScan = 0xda;
constexpr std::uint8_t kFirstRestart = 0xd0;
constexpr std::uint8_t kLastRestart = 0xd7;
constexpr std::uint8_t kEndOfImage = 0xd9;

std::uint32_t ceil_div(std::uint32_t value, std::uint32_t divisor) {
  return (value + divisor - 1) / divisor;
}

std::size_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::size_t{bytes[at]} << 8 | bytes[at + 1];
}

// Copies `bytes` into `segment`. One that outgrows its buffer gets half as much again to spare, so
// that a strip whose size changes from image to image soon stops asking for memory.
void keep_segment(std::vector<std::uint8_t>& segment, std::span<const std::uint8_t> bytes) {
  if (segment.capacity() < bytes.size()) {
    segment.clear();
    segment.reserve(bytes.size() + bytes.size() / 2);
  }
  segment.assign(bytes.begin(), bytes.end());
}

bool within_jpeg_limits(std::uint32_t width, std::uint32_t height) {
  return width != 0 && height != 0 && width <= kMaxDimension && height <= kMaxDimension;
}

}  // namespace

JpegStrips plan_jpeg_strips(std::uint32_t width, std::uint32_t height, std::size_t threads) {
  const std::uint32_t block_rows = ceil_div(height, kBlockRows);
  const std::uint32_t blocks_per_row = ceil_div(width, kBlockRows);
  if (threads < 2 || !within_jpeg_limits(width, height)) return {height, 1, 0};
  const auto wanted =
      static_cast<std::uint32_t>(std::min<std::size_t>(threads * 2, block_rows / kMinBlockRowsPerStrip));
  if (wanted < 2) return {height, 1, 0};
  const std::uint32_t strip_block_rows =
      std::min(ceil_div(block_rows, wanted), kMaxRestartInterval / blocks_per_row);
  return {strip_block_rows * kBlockRows, ceil_div(block_rows, strip_block_rows),
          static_cast<std::uint16_t>(strip_block_rows * blocks_per_row)};
}

JpegStrips plan_block_row_strips(std::uint32_t width, std::uint32_t height) {
  if (!within_jpeg_limits(width, height)) return {height, 1, 0};
  // 8188 blocks across at most: a block row is always within a restart interval's count.
  return {kBlockRows, ceil_div(height, kBlockRows), static_cast<std::uint16_t>(ceil_div(width, kBlockRows))};
}

std::expected<JpegParts, std::string> jpeg_parts(std::span<const std::uint8_t> jpeg) {
  const std::string refusal = "JPEG strip without a baseline frame and scan";
  std::size_t frame = 0;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == kMarker && jpeg[at + 1] != kStartOfScan) {
    if (jpeg[at + 1] == kStartOfFrame) frame = at;
    at += 2 + read16(jpeg, at + 2);
  }
  if (frame == 0 || at + 4 > jpeg.size() || jpeg[at] != kMarker || jpeg.size() < 2 ||
      jpeg[jpeg.size() - 2] != kMarker || jpeg[jpeg.size() - 1] != kEndOfImage) {
    return std::unexpected(refusal);
  }
  const std::size_t data = at + 2 + read16(jpeg, at + 2);
  const std::size_t data_end = jpeg.size() - 2;
  if (data > data_end) return std::unexpected(refusal);
  return JpegParts{jpeg.first(data), jpeg.subspan(data, data_end - data), frame};
}

void write_image_header(const JpegParts& parts, std::uint32_t height, std::vector<std::uint8_t>& header) {
  header.assign(parts.header.begin(), parts.header.end());
  header[parts.frame + 5] = static_cast<std::uint8_t>(height >> 8);
  header[parts.frame + 6] = static_cast<std::uint8_t>(height);
}

std::expected<void, std::string> split_at_restarts(std::span<const std::uint8_t> data,
                                                   std::span<std::vector<std::uint8_t>> segments) {
  // In entropy-coded data a 0xff byte is followed by a stuffed zero or by a restart marker.
  std::size_t start = 0;
  std::size_t segment = 0;
  std::size_t at = 0;
  while (at + 1 < data.size()) {
    const auto* found =
        static_cast<const std::uint8_t*>(std::memchr(data.data() + at, kMarker, data.size() - 1 - at));
    if (found == nullptr) break;
    at = static_cast<std::size_t>(found - data.data());
    if (data[at + 1] >= kFirstRestart && data[at + 1] <= kLastRestart) {
      if (segment + 1 >= segments.size())
        return std::unexpected("JPEG strips with more restart markers than strips");
      keep_segment(segments[segment++], data.subspan(start, at - start));
      start = at + 2;
    }
    at += 2;
  }
  if (segment + 1 != segments.size())
    return std::unexpected("JPEG strips with fewer restart markers than strips");
  keep_segment(segments[segment], data.subspan(start));
  return {};
}

void join_jpeg_strips(std::span<const std::uint8_t> header,
                      std::span<const std::vector<std::uint8_t>> segments, std::vector<std::uint8_t>& out) {
  std::size_t size = header.size() + 2;
  for (const std::vector<std::uint8_t>& segment : segments) size += segment.size() + 2;
  out.clear();
  out.reserve(size);
  out.insert(out.end(), header.begin(), header.end());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out.insert(out.end(), {kMarker, static_cast<std::uint8_t>(kFirstRestart + (i - 1) % 8)});
    out.insert(out.end(), segments[i].begin(), segments[i].end());
  }
  out.insert(out.end(), {kMarker, kEndOfImage});
}

}  // namespace sh

#include "capture/image/jpeg_strips.h"

#include <algorithm>

namespace sh {
namespace {

constexpr std::uint32_t kBlockRows = 8;
constexpr std::uint32_t kMinBlockRowsPerStrip = 16;
constexpr std::uint32_t kMaxDimension = 65500;
constexpr std::uint32_t kMaxRestartInterval = 65535;

constexpr std::uint8_t kMarker = 0xff;
constexpr std::uint8_t kStartOfFrame = 0xc0;
constexpr std::uint8_t kStartOfScan = 0xda;
constexpr std::uint8_t kDefineRestartInterval = 0xdd;
constexpr std::uint8_t kFirstRestart = 0xd0;
constexpr std::uint8_t kEndOfImage = 0xd9;

std::uint32_t ceil_div(std::uint32_t value, std::uint32_t divisor) {
  return (value + divisor - 1) / divisor;
}

// Where the headers of a strip's JPEG put its frame size and its scan.
struct StripLayout {
  std::size_t frame = 0;     // offset of the SOF0 marker
  std::size_t scan = 0;      // offset of the SOS marker
  std::size_t data = 0;      // first byte of entropy-coded data
  std::size_t data_end = 0;  // offset of the EOI marker
};

std::size_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::size_t{bytes[at]} << 8 | bytes[at + 1];
}

std::expected<StripLayout, std::string> layout_of(std::span<const std::uint8_t> jpeg) {
  StripLayout layout;
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == kMarker && jpeg[at + 1] != kStartOfScan) {
    if (jpeg[at + 1] == kStartOfFrame) layout.frame = at;
    at += 2 + read16(jpeg, at + 2);
  }
  if (layout.frame == 0 || at + 4 > jpeg.size() || jpeg[at] != kMarker || jpeg.size() < 2 ||
      jpeg[jpeg.size() - 2] != kMarker || jpeg[jpeg.size() - 1] != kEndOfImage) {
    return std::unexpected("JPEG strip without a baseline frame and scan");
  }
  layout.scan = at;
  layout.data = at + 2 + read16(jpeg, at + 2);
  layout.data_end = jpeg.size() - 2;
  if (layout.data > layout.data_end) return std::unexpected("JPEG strip without a baseline frame and scan");
  return layout;
}

void append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes, std::size_t from,
            std::size_t to) {
  out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
             bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

JpegStrips plan_jpeg_strips(std::uint32_t width, std::uint32_t height, std::size_t threads) {
  const std::uint32_t block_rows = ceil_div(height, kBlockRows);
  const std::uint32_t blocks_per_row = ceil_div(width, kBlockRows);
  if (threads < 2 || width == 0 || width > kMaxDimension || height > kMaxDimension) return {height, 1, 0};
  const auto wanted =
      static_cast<std::uint32_t>(std::min<std::size_t>(threads * 2, block_rows / kMinBlockRowsPerStrip));
  if (wanted < 2) return {height, 1, 0};
  const std::uint32_t strip_block_rows =
      std::min(ceil_div(block_rows, wanted), kMaxRestartInterval / blocks_per_row);
  return {strip_block_rows * kBlockRows, ceil_div(block_rows, strip_block_rows),
          static_cast<std::uint16_t>(strip_block_rows * blocks_per_row)};
}

std::expected<void, std::string> join_jpeg_strips(std::span<const std::vector<std::uint8_t>> strips,
                                                  std::uint32_t height, std::uint16_t restart_interval,
                                                  std::vector<std::uint8_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const std::span<const std::uint8_t> strip = strips[i];
    const auto layout = layout_of(strip);
    if (!layout) return std::unexpected(layout.error());
    if (i == 0) {
      append(out, strip, 0, layout->scan);
      out[layout->frame + 5] = static_cast<std::uint8_t>(height >> 8);
      out[layout->frame + 6] = static_cast<std::uint8_t>(height);
      out.insert(out.end(),
                 {kMarker, kDefineRestartInterval, 0, 4, static_cast<std::uint8_t>(restart_interval >> 8),
                  static_cast<std::uint8_t>(restart_interval)});
      append(out, strip, layout->scan, layout->data);
    } else {
      out.insert(out.end(), {kMarker, static_cast<std::uint8_t>(kFirstRestart + (i - 1) % 8)});
    }
    append(out, strip, layout->data, layout->data_end);
  }
  out.insert(out.end(), {kMarker, kEndOfImage});
  return {};
}

}  // namespace sh

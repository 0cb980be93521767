#include "capture/image/bgra_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "capture/image/scaled_height.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

constexpr std::uint64_t kMaxScaledPixels = std::uint64_t{1} << 30;
constexpr std::size_t kBytesPerPixel = 4;
// Rows of less output than this are handed to the pool in groups, not one by one.
constexpr std::size_t kMinBytesPerTask = 64 * 1024;

std::uint32_t make_even(std::uint32_t value) {
  if (value % 2 == 0) return value;
  if (value == 1 || value == 3) return 2;
  return value - 1;
}

void copy_pixel(std::uint8_t* to, const std::uint8_t* from) {
  std::memcpy(to, from, kBytesPerPixel);
}

std::size_t min_rows_per_task(std::uint32_t target_width) {
  return std::max<std::size_t>(1, kMinBytesPerTask / (std::size_t{target_width} * kBytesPerPixel + 1));
}

// Output pixel (x, y) is source pixel (2x, 2y).
void halve(const std::uint8_t* source, std::uint32_t width, std::uint8_t* target, FrameSize target_size) {
  const std::size_t source_stride = std::size_t{width} * kBytesPerPixel;
  const std::size_t target_stride = std::size_t{target_size.width} * kBytesPerPixel;
  parallel_rows(
      target_size.height,
      [&](std::size_t y) {
        const std::uint8_t* from = source + 2 * y * source_stride;
        std::uint8_t* to = target + y * target_stride;
        for (std::size_t x = 0; x < target_size.width; ++x)
          copy_pixel(to + x * kBytesPerPixel, from + 2 * x * kBytesPerPixel);
      },
      min_rows_per_task(target_size.width));
}

// Byte offsets of the source pixels that the output columns (or rows) take: entry i is
// min(floor(i * source / target), source - 1) * unit.
std::vector<std::uint64_t> offset_table(std::uint32_t source, std::uint32_t target, std::uint64_t unit) {
  std::vector<std::uint64_t> offsets(target);
  for (std::uint64_t i = 0; i < target; ++i)
    offsets[i] = std::min(i * source / target, std::uint64_t{source} - 1) * unit;
  return offsets;
}

void scale_with_tables(const std::uint8_t* source, FrameSize source_size, std::uint8_t* target,
                       FrameSize target_size) {
  const auto columns = offset_table(source_size.width, target_size.width, kBytesPerPixel);
  const auto rows =
      offset_table(source_size.height, target_size.height, std::uint64_t{source_size.width} * kBytesPerPixel);
  const std::size_t target_stride = std::size_t{target_size.width} * kBytesPerPixel;
  parallel_rows(
      target_size.height,
      [&](std::size_t y) {
        const std::uint8_t* from = source + rows[y];
        std::uint8_t* to = target + y * target_stride;
        for (std::size_t x = 0; x < target_size.width; ++x)
          copy_pixel(to + x * kBytesPerPixel, from + columns[x]);
      },
      min_rows_per_task(target_size.width));
}

}  // namespace

FrameSize frame_target_size(std::uint32_t width, std::uint32_t height,
                            std::optional<std::uint32_t> max_width) {
  std::uint32_t target_width = max_width.value_or(width);
  if (target_width < 3) target_width = 2;
  FrameSize size{width, height};
  if (target_width < width) size = {target_width, scaled_height_at_least_two(height, width, target_width)};
  return {make_even(size.width), make_even(size.height)};
}

std::expected<BgraFrame, std::string> fit_frame(std::vector<std::uint8_t>&& pixels, std::uint32_t width,
                                                std::uint32_t height, std::string label,
                                                std::optional<std::uint32_t> max_width,
                                                std::string_view subject) {
  std::vector<std::uint8_t> source = std::move(pixels);
  const FrameSize target = frame_target_size(width, height, max_width);
  if (target == FrameSize{width, height}) {
    return BgraFrame{std::move(source), width, height, std::move(label)};
  }
  return resize_bgra_nearest(source, width, height, std::move(label), target.width, target.height, subject);
}

std::expected<BgraFrame, std::string> fit_frame(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                std::uint32_t height, std::string label,
                                                std::optional<std::uint32_t> max_width,
                                                std::string_view subject,
                                                std::vector<std::uint8_t> reused_pixels) {
  const FrameSize target = frame_target_size(width, height, max_width);
  if (target == FrameSize{width, height}) {
    reused_pixels.assign(pixels.begin(), pixels.end());
    return BgraFrame{std::move(reused_pixels), width, height, std::move(label)};
  }
  return resize_bgra_nearest(pixels, width, height, std::move(label), target.width, target.height, subject,
                             std::move(reused_pixels));
}

std::expected<SharedFrame, std::string> fit_frame(SharedFrame frame, std::optional<std::uint32_t> max_width,
                                                  std::string_view subject) {
  const FrameSize target = frame_target_size(frame->width, frame->height, max_width);
  if (target == FrameSize{frame->width, frame->height}) return frame;
  return shared_frame(resize_bgra_nearest(frame->pixels, frame->width, frame->height, frame->label,
                                          target.width, target.height, subject));
}

std::expected<SharedFrame, std::string> shared_frame(std::expected<BgraFrame, std::string> frame) {
  if (!frame) return std::unexpected(std::move(frame.error()));
  return std::make_shared<const BgraFrame>(std::move(*frame));
}

std::expected<BgraFrame, std::string> resize_bgra_nearest(std::span<const std::uint8_t> pixels,
                                                          std::uint32_t width, std::uint32_t height,
                                                          std::string label, std::uint32_t target_width,
                                                          std::uint32_t target_height,
                                                          std::string_view subject,
                                                          std::vector<std::uint8_t> reused_pixels) {
  const std::uint64_t source_pixels = std::uint64_t{width} * height;
  if (source_pixels >= kMaxScaledPixels) {
    return std::unexpected("BGRA frame dimensions overflow for " + std::string(subject));
  }
  const std::uint64_t expected_bytes = source_pixels * kBytesPerPixel;
  if (pixels.size() != expected_bytes) {
    return std::unexpected("Invalid BGRA frame size for " + std::string(subject) + ": expected " +
                           std::to_string(expected_bytes) + " bytes, got " + std::to_string(pixels.size()));
  }
  const std::uint64_t target_pixels = std::uint64_t{target_width} * target_height;
  if (target_pixels >= kMaxScaledPixels) {
    return std::unexpected("Resized BGRA dimensions overflow for " + std::string(subject));
  }
  // Every byte is written below; the buffer starts zero-filled only where it grows.
  reused_pixels.resize(target_pixels * kBytesPerPixel);
  BgraFrame frame{std::move(reused_pixels), target_width, target_height, std::move(label)};
  const FrameSize target{target_width, target_height};
  if (width == std::uint64_t{target_width} * 2 && height == std::uint64_t{target_height} * 2) {
    halve(pixels.data(), width, frame.pixels.data(), target);
  } else {
    scale_with_tables(pixels.data(), {width, height}, frame.pixels.data(), target);
  }
  return frame;
}

}  // namespace sh

#include "capture/desktop_orientation.h"

#include <cstring>
#include <utility>

#include "capture/row_copy.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

// Where the desktop pixel (x, y) lies in the mapped frame. The desktop shows the mapped image
// turned clockwise by the rotation, so the mapping turns back counter-clockwise.
struct MappedPosition {
  std::size_t column;
  std::size_t row;
};

MappedPosition mapped_position(const os::MappedFrame& mapped, os::OutputRotation rotation, std::size_t x,
                               std::size_t y) {
  switch (rotation) {
    case os::OutputRotation::rotate90:
      return {y, mapped.height - 1 - x};
    case os::OutputRotation::rotate180:
      return {mapped.width - 1 - x, mapped.height - 1 - y};
    case os::OutputRotation::rotate270:
      return {mapped.width - 1 - y, x};
    case os::OutputRotation::identity:
      break;
  }
  return {x, y};
}

}  // namespace

FrameSize desktop_oriented_size(std::uint32_t width, std::uint32_t height, os::OutputRotation rotation) {
  const bool quarter_turn =
      rotation == os::OutputRotation::rotate90 || rotation == os::OutputRotation::rotate270;
  return quarter_turn ? FrameSize{height, width} : FrameSize{width, height};
}

std::vector<std::uint8_t> desktop_oriented_pixels(const os::MappedFrame& mapped, os::OutputRotation rotation,
                                                  std::vector<std::uint8_t> pixels) {
  if (rotation == os::OutputRotation::identity) return unpadded_pixels(mapped, std::move(pixels));
  const FrameSize size = desktop_oriented_size(mapped.width, mapped.height, rotation);
  const std::size_t row_bytes = std::size_t{size.width} * 4;
  pixels.resize(row_bytes * size.height);
  parallel_rows(
      size.height,
      [&](std::size_t y) {
        std::uint8_t* out = pixels.data() + y * row_bytes;
        for (std::size_t x = 0; x < size.width; ++x, out += 4) {
          const MappedPosition from = mapped_position(mapped, rotation, x, y);
          std::memcpy(out, mapped.data + from.row * mapped.row_pitch + from.column * 4, 4);
        }
      },
      rows_per_copy_task(row_bytes));
  return pixels;
}

}  // namespace sh

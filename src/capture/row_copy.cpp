#include "capture/row_copy.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/parallel_rows.h"

namespace sh {
namespace {

constexpr std::size_t kMinBytesPerTask = 256 * 1024;

}  // namespace

std::size_t rows_per_copy_task(std::size_t row_bytes) {
  return std::max<std::size_t>(1, kMinBytesPerTask / (row_bytes + 1));
}

void copy_rows(const std::uint8_t* source, std::size_t source_stride, std::uint8_t* target,
               std::size_t target_stride, std::size_t row_bytes, std::size_t rows) {
  if (row_bytes == 0) return;  // an empty texture's rows have no memory to copy from
  parallel_rows(
      rows,
      [&](std::size_t row) {
        std::memcpy(target + row * target_stride, source + row * source_stride, row_bytes);
      },
      rows_per_copy_task(row_bytes));
}

std::vector<std::uint8_t> unpadded_pixels(const os::MappedFrame& mapped, std::vector<std::uint8_t> pixels) {
  const std::size_t row_bytes = std::size_t{mapped.width} * 4;
  const std::size_t size = row_bytes * mapped.height;
  // A fresh buffer takes tight rows in one pass: resizing it first would zero every page before
  // the copy writes it. A reused one is written on the pool's threads.
  if (pixels.size() < size && mapped.row_pitch == row_bytes) {
    pixels.assign(mapped.data, mapped.data + size);
    return pixels;
  }
  pixels.resize(size);
  copy_rows(mapped.data, mapped.row_pitch, pixels.data(), row_bytes, row_bytes, mapped.height);
  return pixels;
}

}  // namespace sh

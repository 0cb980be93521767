#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/duplication.h"

namespace sh {

// How many rows of `row_bytes` bytes one task of the data-parallel pool copies: enough for at
// least 256 KiB, so that small frames are not split into tasks that cost more than they copy.
std::size_t rows_per_copy_task(std::size_t row_bytes);

// Copies `rows` rows of `row_bytes` bytes from `source`, whose rows begin `source_stride` bytes
// apart, to `target`, whose rows begin `target_stride` bytes apart. Rows run on the
// data-parallel pool in groups of at least 256 KiB per task.
void copy_rows(const std::uint8_t* source, std::size_t source_stride, std::uint8_t* target,
               std::size_t target_stride, std::size_t row_bytes, std::size_t rows);

// The mapped rows without their padding, written into `pixels` (a buffer of an earlier frame, or
// a new one): the mapped bytes as they are when the row pitch is width x 4, else each row's
// width x 4 bytes.
std::vector<std::uint8_t> unpadded_pixels(const os::MappedFrame& mapped,
                                          std::vector<std::uint8_t> pixels = {});

}  // namespace sh

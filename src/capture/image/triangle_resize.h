#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "capture/image/row_range.h"

#include "capture/image/image_view.h"

namespace sh {

// Resamples `source` to target_width x target_height into `target` (target_width x
// target_height pixels of the source's layout, not overlapping the source) with a triangle
// filter whose support widens with the reduction factor, each byte of a pixel on its own (the
// ignored byte of BGRX included): first along rows, rounded
// to 8 bits, then along columns, in 22-bit fixed point, as common image libraries' bilinear
// resize does. Rows run on the data-parallel pool; working memory is a few rows per task.
// Target sizes must be at least 1; a source dimension of zero yields black output.
void resize_triangle(const ImageView& source, std::uint8_t* target, std::uint32_t target_width,
                     std::uint32_t target_height);

// The rows of resize_triangle's target, from `source_height` to `target_height` rows (of any
// widths), that read any of the source rows in `source_rows`: where a change of those rows can
// show in the target. In order of `source_rows`; ranges that reach no target row are left out.
std::vector<RowRange> triangle_target_rows(std::uint32_t source_height, std::uint32_t target_height,
                                           std::span<const RowRange> source_rows);

}  // namespace sh

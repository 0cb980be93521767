#include "capture/image/triangle_resize.h"

#include <algorithm>
#include <vector>

#include "capture/image/triangle_filter.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

using triangle::FilterTaps;

struct ResizePlan {
  ImageView source;
  std::size_t channels = 0;
  std::uint8_t* target = nullptr;
  std::size_t target_row_bytes = 0;
  FilterTaps columns;  // empty when the width stays
  FilterTaps rows;     // empty when the height stays
};

const std::uint8_t* source_row(const ResizePlan& plan, std::size_t y) {
  return plan.source.pixels + y * std::size_t{plan.source.width} * plan.channels;
}

std::uint8_t* target_row(const ResizePlan& plan, std::size_t y) {
  return plan.target + y * plan.target_row_bytes;
}

// Filters source rows [first, end) along the rows into `target_for(row)`, two at a time.
template <typename TargetFor>
void filter_source_rows(const ResizePlan& plan, std::size_t first, std::size_t end, TargetFor target_for) {
  for (std::size_t row = first; row < end; row += 2) {
    const std::size_t count = std::min<std::size_t>(2, end - row);
    const std::uint8_t* sources[2] = {source_row(plan, row), source_row(plan, row + count - 1)};
    std::uint8_t* targets[2] = {target_for(row), target_for(row + count - 1)};
    triangle::filter_rows(sources, targets, count, plan.columns, plan.channels);
  }
}

// Output rows [first, end) when the height changes: the rows a target row needs are taken from
// the source as they are, or, when the width changes too, filtered into a ring of window rows.
void resize_rows_vertically(const ResizePlan& plan, std::size_t first, std::size_t end) {
  const bool horizontal = !plan.columns.first.empty();
  const std::size_t ring_rows = plan.rows.window;
  std::vector<std::uint8_t> ring(horizontal ? ring_rows * plan.target_row_bytes : 0);
  auto ring_slot = [&](std::size_t row) { return ring.data() + row % ring_rows * plan.target_row_bytes; };
  std::vector<const std::uint8_t*> taps(ring_rows);
  std::size_t next_filtered = 0;
  for (std::size_t y = first; y < end; ++y) {
    const std::size_t tap_first = plan.rows.first[y];
    const std::size_t tap_end = tap_first + plan.rows.window;
    if (horizontal && tap_end > next_filtered) {
      filter_source_rows(plan, std::max(next_filtered, tap_first), tap_end, ring_slot);
      next_filtered = tap_end;
    }
    for (std::size_t row = tap_first; row < tap_end; ++row) {
      taps[row - tap_first] = horizontal ? ring_slot(row) : source_row(plan, row);
    }
    triangle::filter_column(taps.data(), plan.rows, y, target_row(plan, y), plan.target_row_bytes);
  }
}

}  // namespace

void resize_triangle(const ImageView& source, std::uint8_t* target, std::uint32_t target_width,
                     std::uint32_t target_height) {
  const std::size_t channels = bytes_per_pixel(source.layout);
  ResizePlan plan{.source = source,
                  .channels = channels,
                  .target = target,
                  .target_row_bytes = std::size_t{target_width} * channels};
  if (target_width != source.width) plan.columns = triangle::triangle_taps(source.width, target_width);
  if (target_height != source.height) plan.rows = triangle::triangle_taps(source.height, target_height);
  if (plan.rows.first.empty()) {
    if (plan.columns.first.empty()) {
      std::copy_n(source.pixels, plan.target_row_bytes * target_height, target);
      return;
    }
    auto same_row = [&](std::size_t row) { return target_row(plan, row); };
    parallel_rows((target_height + 1) / 2, [&](std::size_t pair) {
      filter_source_rows(plan, pair * 2, std::min<std::size_t>(pair * 2 + 2, target_height), same_row);
    });
    return;
  }
  // Bands of target rows share their ring, so neighbouring rows filter each source row once.
  constexpr std::size_t kBands = 16;
  const std::size_t band_rows = std::max<std::size_t>((target_height + kBands - 1) / kBands, 8);
  const std::size_t bands = (target_height + band_rows - 1) / band_rows;
  parallel_rows(bands, [&](std::size_t band) {
    resize_rows_vertically(plan, band * band_rows,
                           std::min<std::size_t>((band + 1) * band_rows, target_height));
  });
}

std::vector<RowRange> triangle_target_rows(std::uint32_t source_height, std::uint32_t target_height,
                                           std::span<const RowRange> source_rows) {
  std::vector<RowRange> target_rows;
  if (source_height == target_height) {
    // Only the rows are filtered, each into the target row of its own number.
    for (const RowRange& rows : source_rows) {
      if (rows.first < std::min(rows.end, target_height))
        target_rows.push_back({rows.first, std::min(rows.end, target_height)});
    }
    return target_rows;
  }
  // Target row y reads the source rows [first[y], first[y] + window); first never decreases.
  const FilterTaps taps = triangle::triangle_taps(source_height, target_height);
  for (const RowRange& rows : source_rows) {
    if (rows.first >= rows.end) continue;
    const auto begin = std::ranges::partition_point(
        taps.first, [&](std::uint32_t first) { return first + taps.window <= rows.first; });
    const auto end =
        std::ranges::partition_point(taps.first, [&](std::uint32_t first) { return first < rows.end; });
    if (begin < end) {
      target_rows.push_back({static_cast<std::uint32_t>(begin - taps.first.begin()),
                             static_cast<std::uint32_t>(end - taps.first.begin())});
    }
  }
  return target_rows;
}

}  // namespace sh

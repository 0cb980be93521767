#include "capture/triangle_resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/parallel_rows.h"

namespace sh {
namespace {

constexpr int kPrecisionBits = 22;
constexpr std::int32_t kRounding = 1 << (kPrecisionBits - 1);

// The weights of one pass: output i takes count[i] source samples from first[i] on, weighted by
// weights[i * stride ...], which sum to about 1 << kPrecisionBits.
struct FilterTaps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> count;
  std::vector<std::int32_t> weights;
  std::size_t stride = 0;
};

double triangle(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

// The filter covers `scale` source samples on each side of an output sample's centre when
// shrinking, one when enlarging; weights are normalised in double precision, then rounded.
FilterTaps triangle_taps(std::uint32_t in_size, std::uint32_t out_size) {
  const double scale = static_cast<double>(in_size) / out_size;
  const double support = std::max(scale, 1.0);
  FilterTaps taps;
  taps.stride = static_cast<std::size_t>(std::ceil(support)) * 2 + 1;
  taps.first.resize(out_size);
  taps.count.resize(out_size);
  taps.weights.resize(out_size * taps.stride);
  std::vector<double> raw(taps.stride);
  for (std::uint32_t i = 0; i < out_size; ++i) {
    const double center = (i + 0.5) * scale;
    const std::int64_t first = std::max<std::int64_t>(static_cast<std::int64_t>(center - support + 0.5), 0);
    const std::int64_t end =
        std::min<std::int64_t>(static_cast<std::int64_t>(center + support + 0.5), in_size);
    const std::size_t count = static_cast<std::size_t>(std::max<std::int64_t>(end - first, 0));
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
      raw[k] = triangle((static_cast<double>(first + static_cast<std::int64_t>(k)) - center + 0.5) / support);
      sum += raw[k];
    }
    std::int32_t* weights = taps.weights.data() + i * taps.stride;
    for (std::size_t k = 0; k < count; ++k) {
      const double normalised = sum != 0.0 ? raw[k] / sum : raw[k];
      weights[k] = static_cast<std::int32_t>(0.5 + normalised * (1 << kPrecisionBits));
    }
    taps.first[i] = static_cast<std::uint32_t>(first);
    taps.count[i] = static_cast<std::uint32_t>(count);
  }
  return taps;
}

std::uint8_t clip8(std::int32_t sum) {
  if (sum >= 1 << (kPrecisionBits + 8)) return 255;
  if (sum <= 0) return 0;
  return static_cast<std::uint8_t>(sum >> kPrecisionBits);
}

template <std::size_t Channels>
void filter_row(const std::uint8_t* source, std::uint8_t* target, const FilterTaps& taps) {
  const std::size_t out_width = taps.first.size();
  for (std::size_t x = 0; x < out_width; ++x) {
    const std::uint8_t* pixel = source + std::size_t{taps.first[x]} * Channels;
    const std::int32_t* weights = taps.weights.data() + x * taps.stride;
    std::int32_t sums[Channels];
    std::fill_n(sums, Channels, kRounding);
    for (std::size_t k = 0; k < taps.count[x]; ++k, pixel += Channels) {
      for (std::size_t c = 0; c < Channels; ++c) sums[c] += pixel[c] * weights[k];
    }
    for (std::size_t c = 0; c < Channels; ++c) target[x * Channels + c] = clip8(sums[c]);
  }
}

void filter_row(const std::uint8_t* source, std::uint8_t* target, const FilterTaps& taps,
                std::size_t channels) {
  if (channels == 4) {
    filter_row<4>(source, target, taps);
  } else {
    filter_row<3>(source, target, taps);
  }
}

// Combines `count` rows of `bytes` bytes, byte by byte, with one weight per row.
void filter_column(const std::uint8_t* const* rows, const std::int32_t* weights, std::size_t count,
                   std::uint8_t* target, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    std::int32_t sum = kRounding;
    for (std::size_t k = 0; k < count; ++k) sum += rows[k][i] * weights[k];
    target[i] = clip8(sum);
  }
}

struct ResizePlan {
  PixelRows source;
  std::uint8_t* target = nullptr;
  std::size_t target_row_bytes = 0;
  FilterTaps columns;  // empty when the width stays
  FilterTaps rows;     // empty when the height stays
};

const std::uint8_t* source_row(const ResizePlan& plan, std::size_t y) {
  return plan.source.pixels + y * std::size_t{plan.source.width} * plan.source.channels;
}

// Output rows [first, end) when only the width changes.
void resize_rows_horizontally(const ResizePlan& plan, std::size_t first, std::size_t end) {
  for (std::size_t y = first; y < end; ++y) {
    filter_row(source_row(plan, y), plan.target + y * plan.target_row_bytes, plan.columns,
               plan.source.channels);
  }
}

// Output rows [first, end) when the height changes: the rows a target row needs are taken from
// the source as they are, or, when the width changes too, filtered into a ring of stride rows.
void resize_rows_vertically(const ResizePlan& plan, std::size_t first, std::size_t end) {
  const bool horizontal = !plan.columns.first.empty();
  const std::size_t ring_rows = plan.rows.stride;
  std::vector<std::uint8_t> ring(horizontal ? ring_rows * plan.target_row_bytes : 0);
  std::vector<const std::uint8_t*> taps(ring_rows);
  std::size_t next_filtered = 0;
  for (std::size_t y = first; y < end; ++y) {
    const std::size_t tap_first = plan.rows.first[y];
    const std::size_t tap_count = plan.rows.count[y];
    for (std::size_t k = 0; k < tap_count; ++k) {
      const std::size_t row = tap_first + k;
      if (!horizontal) {
        taps[k] = source_row(plan, row);
        continue;
      }
      std::uint8_t* slot = ring.data() + row % ring_rows * plan.target_row_bytes;
      if (row >= next_filtered) {
        filter_row(source_row(plan, row), slot, plan.columns, plan.source.channels);
        next_filtered = row + 1;
      }
      taps[k] = slot;
    }
    filter_column(taps.data(), plan.rows.weights.data() + y * plan.rows.stride, tap_count,
                  plan.target + y * plan.target_row_bytes, plan.target_row_bytes);
  }
}

}  // namespace

void resize_triangle(const PixelRows& source, std::uint8_t* target, std::uint32_t target_width,
                     std::uint32_t target_height) {
  ResizePlan plan{
      .source = source, .target = target, .target_row_bytes = std::size_t{target_width} * source.channels};
  if (target_width != source.width) plan.columns = triangle_taps(source.width, target_width);
  if (target_height != source.height) plan.rows = triangle_taps(source.height, target_height);
  if (plan.rows.first.empty()) {
    if (plan.columns.first.empty()) {
      std::copy_n(source.pixels, plan.target_row_bytes * target_height, target);
      return;
    }
    parallel_rows(
        target_height, [&](std::size_t y) { resize_rows_horizontally(plan, y, y + 1); }, 8);
    return;
  }
  // Bands of target rows share their ring, so neighbouring rows filter each source row once.
  constexpr std::size_t kBands = 32;
  const std::size_t band_rows = std::max<std::size_t>((target_height + kBands - 1) / kBands, 8);
  const std::size_t bands = (target_height + band_rows - 1) / band_rows;
  parallel_rows(bands, [&](std::size_t band) {
    resize_rows_vertically(plan, band * band_rows,
                           std::min<std::size_t>((band + 1) * band_rows, target_height));
  });
}

}  // namespace sh

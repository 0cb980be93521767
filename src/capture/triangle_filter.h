#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sh::triangle {

inline constexpr int kPrecisionBits = 22;

// The weights of one pass of the triangle filter: output i takes count[i] source samples from
// first[i] on, weighted by weights[i * stride ...] (summing to about 1 << kPrecisionBits).
// split_pairs holds the same weights for 16-bit multiply-adds that lose no bit: per output,
// pair_stride groups of 8 values, one group per two neighbouring taps: 4 copies of their upper
// 11 bits, then 4 copies of their lower 11 bits, each value holding the earlier tap in its low
// 16 bits (0 past the last tap).
struct FilterTaps {
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> count;
  std::vector<std::int32_t> weights;
  std::size_t stride = 0;
  std::vector<std::int32_t> split_pairs;
  std::size_t pair_stride = 0;
};

// The filter covers `in_size / out_size` source samples on each side of an output sample's
// centre when shrinking, one when enlarging.
FilterTaps triangle_taps(std::uint32_t in_size, std::uint32_t out_size);

// Output rows of `taps.first.size()` pixels, targets[r] from sources[r] for each of `rows` rows;
// `channels` is 3 or 4. Two rows at a time share the work on the taps.
void filter_rows(const std::uint8_t* const* sources, std::uint8_t* const* targets, std::size_t rows,
                 const FilterTaps& taps, std::size_t channels);

// Output sample `output` of every byte of a row, from the taps' source rows (`rows[k]` is the
// row of tap k) of `bytes` bytes each.
void filter_column(const std::uint8_t* const* rows, const FilterTaps& taps, std::size_t output,
                   std::uint8_t* target, std::size_t bytes);

}  // namespace sh::triangle

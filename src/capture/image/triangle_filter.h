#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sh::triangle {

inline constexpr int kPrecisionBits = 22;
inline constexpr int kHalfBits = 11;
inline constexpr std::size_t kPairGroup = 16;
inline constexpr std::size_t kLowHalves = 8;
// Windows below this many taps get row kernels unrolled for their size.
inline constexpr std::size_t kUnrolledWindows = 10;

// The weights of one pass of the triangle filter. Every output takes `window` neighbouring source
// samples, from first[i] on, weighted by weights[i * window ...]; weights are zero where the
// filter does not reach, so that every output runs the same number of taps. They sum to about
// 1 << kPrecisionBits. split_pairs holds the same weights for 16-bit multiply-adds that lose no
// bit: per output, pair_stride groups of kPairGroup values, one group per two neighbouring taps:
// 8 copies of their upper kHalfBits bits, then (from kLowHalves on) 8 copies of their lower
// kHalfBits bits, each value holding the earlier tap in its low 16 bits (0 past the window).
struct FilterTaps {
  std::size_t window = 0;
  std::vector<std::uint32_t> first;
  std::vector<std::int32_t> weights;
  std::size_t pair_stride = 0;
  std::vector<std::int32_t> split_pairs;
};

// The filter covers `in_size / out_size` source samples on each side of an output sample's
// centre when shrinking, one when enlarging.
FilterTaps triangle_taps(std::uint32_t in_size, std::uint32_t out_size);

// The instructions the passes may use; every choice gives the same bytes. `scalar` runs
// anywhere; the others only where best_instructions() offers them or more.
enum class Instructions { scalar, sse2, avx2 };

// The best that this build and this processor offer.
Instructions best_instructions();

// Output rows of `taps.first.size()` pixels, targets[r] from sources[r] for each of `rows` rows;
// `channels` is 3 or 4. Two rows at a time share the work on the taps.
void filter_rows(const std::uint8_t* const* sources, std::uint8_t* const* targets, std::size_t rows,
                 const FilterTaps& taps, std::size_t channels,
                 Instructions instructions = best_instructions());

// Output sample `output` of every byte of a row, from the `window` source rows of the output
// (`rows[k]` is the row first[output] + k) of `bytes` bytes each.
void filter_column(const std::uint8_t* const* rows, const FilterTaps& taps, std::size_t output,
                   std::uint8_t* target, std::size_t bytes, Instructions instructions = best_instructions());

}  // namespace sh::triangle

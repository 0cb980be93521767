#include "capture/image/triangle_filter_avx2.h"

#ifdef SH_TRIANGLE_AVX2

#include <immintrin.h>

#include <array>
#include <cstring>
#include <utility>

#define SH_AVX2 __attribute__((target("avx2")))

namespace sh::triangle {
namespace {

SH_AVX2 __m256i high_weights(const std::int32_t* groups, std::size_t pair) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + pair * kPairGroup));
}

SH_AVX2 __m256i low_weights(const std::int32_t* groups, std::size_t pair) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + pair * kPairGroup + kLowHalves));
}

// Eight 32-bit sums of (high << kHalfBits) + low, rounded and shifted down to 8-bit range.
SH_AVX2 __m256i combine(__m256i high, __m256i low) {
  const __m256i rounding = _mm256_set1_epi32(1 << (kPrecisionBits - 1));
  const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(high, kHalfBits), low), rounding);
  return _mm256_srai_epi32(sum, kPrecisionBits);
}

SH_AVX2 __m128i load_pixel(const std::uint8_t* pixel) {
  std::int32_t bytes = 0;
  std::memcpy(&bytes, pixel, 4);
  return _mm_cvtsi32_si128(bytes);
}

// Two 8-byte (or, for an odd last tap, 4-byte) loads, row 0 in the low lane and row 1 in the
// high one, spread so that each channel of the two pixels forms a 16-bit pair.
SH_AVX2 __m256i channel_pairs(__m128i row0, __m128i row1) {
  const __m256i spread = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                                          0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(row0), row1, 1), spread);
}

SH_AVX2 void store_pixel(std::uint8_t* target, __m128i packed) {
  const std::int32_t bytes = _mm_cvtsi128_si32(packed);
  std::memcpy(target, &bytes, 4);
}

struct ColumnSums {
  __m256i high[4];
  __m256i low[4];
};

// Adds two rows' 32 bytes, interleaved as 16-bit pairs, times their pair of weights.
SH_AVX2 void add_row_pair(ColumnSums& sums, __m256i first, __m256i second, const std::int32_t* groups,
                          std::size_t pair) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i high_pair = high_weights(groups, pair);
  const __m256i low_pair = low_weights(groups, pair);
  const __m256i interleaved[2] = {_mm256_unpacklo_epi8(first, second), _mm256_unpackhi_epi8(first, second)};
  for (int half = 0; half < 2; ++half) {
    const __m256i words[2] = {_mm256_unpacklo_epi8(interleaved[half], zero),
                              _mm256_unpackhi_epi8(interleaved[half], zero)};
    for (int q = 0; q < 2; ++q) {
      sums.high[half * 2 + q] =
          _mm256_add_epi32(sums.high[half * 2 + q], _mm256_madd_epi16(words[q], high_pair));
      sums.low[half * 2 + q] =
          _mm256_add_epi32(sums.low[half * 2 + q], _mm256_madd_epi16(words[q], low_pair));
    }
  }
}

SH_AVX2 __m256i load_row(const std::uint8_t* row, std::size_t at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at));
}

// Thirty-two bytes of the output row at `at`, as the SSE2 form does sixteen: the in-lane unpacks
// and the in-lane packs at the end undo each other's order.
SH_AVX2 void filter_column_block(const std::uint8_t* const* rows, const std::int32_t* groups,
                                 std::size_t count, std::uint8_t* target, std::size_t at) {
  const __m256i zero = _mm256_setzero_si256();
  ColumnSums sums{{zero, zero, zero, zero}, {zero, zero, zero, zero}};
  std::size_t k = 0;
  for (; k + 2 <= count; k += 2)
    add_row_pair(sums, load_row(rows[k], at), load_row(rows[k + 1], at), groups, k / 2);
  if (k < count) add_row_pair(sums, load_row(rows[k], at), zero, groups, k / 2);
  const __m256i words_low =
      _mm256_packs_epi32(combine(sums.high[0], sums.low[0]), combine(sums.high[1], sums.low[1]));
  const __m256i words_high =
      _mm256_packs_epi32(combine(sums.high[2], sums.low[2]), combine(sums.high[3], sums.low[3]));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + at), _mm256_packus_epi16(words_low, words_high));
}

// Two rows' output pixels; Window, when not 0, is taps.window known at compile time, so that the
// taps unroll for the usual reduction factors.
template <std::size_t Window>
SH_AVX2 void filter_row_pair(const std::uint8_t* const* sources, std::uint8_t* const* targets,
                             const FilterTaps& taps) {
  const std::size_t window = Window != 0 ? Window : taps.window;
  const std::size_t outputs = taps.first.size();
  const std::uint32_t* firsts = taps.first.data();
  const std::int32_t* all_groups = taps.split_pairs.data();
  const std::size_t group_stride = taps.pair_stride * kPairGroup;
  std::uint8_t* target0 = targets[0];
  std::uint8_t* target1 = targets[1];
  for (std::size_t x = 0; x < outputs; ++x) {
    const std::uint8_t* row0 = sources[0] + std::size_t{firsts[x]} * 4;
    const std::uint8_t* row1 = sources[1] + std::size_t{firsts[x]} * 4;
    const std::int32_t* groups = all_groups + x * group_stride;
    __m256i high = _mm256_setzero_si256();
    __m256i low = _mm256_setzero_si256();
    std::size_t k = 0;
    for (; k + 2 <= window; k += 2) {
      const __m256i pairs = channel_pairs(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + k * 4)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + k * 4)));
      high = _mm256_add_epi32(high, _mm256_madd_epi16(pairs, high_weights(groups, k / 2)));
      low = _mm256_add_epi32(low, _mm256_madd_epi16(pairs, low_weights(groups, k / 2)));
    }
    if (k < window) {
      const __m256i pairs = channel_pairs(load_pixel(row0 + k * 4), load_pixel(row1 + k * 4));
      high = _mm256_add_epi32(high, _mm256_madd_epi16(pairs, high_weights(groups, k / 2)));
      low = _mm256_add_epi32(low, _mm256_madd_epi16(pairs, low_weights(groups, k / 2)));
    }
    const __m256i sums = combine(high, low);
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(sums, sums), _mm256_setzero_si256());
    store_pixel(target0 + x * 4, _mm256_castsi256_si128(packed));
    store_pixel(target1 + x * 4, _mm256_extracti128_si256(packed, 1));
  }
}

template <std::size_t... Windows>
constexpr auto unrolled_kernels(std::index_sequence<Windows...>) {
  return std::array{&filter_row_pair<Windows>...};
}

}  // namespace

bool avx2_available() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

void filter_row_pair_bgrx_avx2(const std::uint8_t* const* sources, std::uint8_t* const* targets,
                               const FilterTaps& taps) {
  static constexpr auto kernels = unrolled_kernels(std::make_index_sequence<kUnrolledWindows>{});
  kernels[taps.window < kernels.size() ? taps.window : 0](sources, targets, taps);
}

SH_AVX2 std::size_t filter_column_avx2(const std::uint8_t* const* rows, const FilterTaps& taps,
                                       std::size_t output, std::uint8_t* target, std::size_t bytes) {
  const std::int32_t* groups = taps.split_pairs.data() + output * taps.pair_stride * kPairGroup;
  std::size_t done = 0;
  for (; done + 32 <= bytes; done += 32) filter_column_block(rows, groups, taps.window, target, done);
  return done;
}

}  // namespace sh::triangle

#endif

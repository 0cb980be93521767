#include "capture/triangle_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SH_TRIANGLE_SSE2 1
#endif

namespace sh::triangle {
namespace {

constexpr std::int32_t kRounding = 1 << (kPrecisionBits - 1);
constexpr int kHalfBits = 11;
constexpr std::size_t kPairGroup = 8;

double triangle(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

// Weights normalised in double precision, then rounded to fixed point.
void compute_weights(FilterTaps& taps, std::uint32_t in_size, std::uint32_t out_size) {
  const double scale = static_cast<double>(in_size) / out_size;
  const double support = std::max(scale, 1.0);
  taps.stride = static_cast<std::size_t>(std::ceil(support)) * 2 + 1;
  taps.first.resize(out_size);
  taps.count.resize(out_size);
  taps.weights.assign(out_size * taps.stride, 0);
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
}

void split_weights(FilterTaps& taps) {
  const std::size_t outputs = taps.first.size();
  taps.pair_stride = (taps.stride + 1) / 2;
  taps.split_pairs.assign(outputs * taps.pair_stride * kPairGroup, 0);
  for (std::size_t i = 0; i < outputs; ++i) {
    for (std::size_t k = 0; k < taps.stride; ++k) {
      const auto weight = static_cast<std::uint32_t>(taps.weights[i * taps.stride + k]);
      const int shift = k % 2 == 0 ? 0 : 16;
      const auto high = static_cast<std::int32_t>((weight >> kHalfBits) << shift);
      const auto low = static_cast<std::int32_t>((weight & ((1u << kHalfBits) - 1)) << shift);
      std::int32_t* group = taps.split_pairs.data() + (i * taps.pair_stride + k / 2) * kPairGroup;
      for (std::size_t lane = 0; lane < 4; ++lane) {
        group[lane] |= high;
        group[4 + lane] |= low;
      }
    }
  }
}

std::uint8_t clip8(std::int32_t sum) {
  if (sum >= 1 << (kPrecisionBits + 8)) return 255;
  if (sum <= 0) return 0;
  return static_cast<std::uint8_t>(sum >> kPrecisionBits);
}

template <std::size_t Channels>
void filter_row_scalar(const std::uint8_t* source, std::uint8_t* target, const FilterTaps& taps) {
  for (std::size_t x = 0; x < taps.first.size(); ++x) {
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

void filter_column_scalar(const std::uint8_t* const* rows, const std::int32_t* weights, std::size_t count,
                          std::uint8_t* target, std::size_t first_byte, std::size_t bytes) {
  for (std::size_t i = first_byte; i < bytes; ++i) {
    std::int32_t sum = kRounding;
    for (std::size_t k = 0; k < count; ++k) sum += rows[k][i] * weights[k];
    target[i] = clip8(sum);
  }
}

#ifdef SH_TRIANGLE_SSE2

__m128i high_weights(const std::int32_t* groups, std::size_t pair) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups + pair * kPairGroup));
}

__m128i low_weights(const std::int32_t* groups, std::size_t pair) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups + pair * kPairGroup + 4));
}

// Four 32-bit sums of (high << 11) + low, rounded and shifted down to 8-bit range.
__m128i combine(__m128i high, __m128i low) {
  const __m128i sum =
      _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(high, kHalfBits), low), _mm_set1_epi32(kRounding));
  return _mm_srai_epi32(sum, kPrecisionBits);
}

// The channels of pixels k and k + 1 as interleaved 16-bit pairs, ready to meet a pair of weights
// in one multiply-add per weight half.
__m128i pixel_pair(const std::uint8_t* pixels, std::size_t k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i two =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + k * 4)), zero);
  return _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
}

// The channels of pixel k paired with zeros, for an odd last tap.
__m128i pixel_single(const std::uint8_t* pixels, std::size_t k) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t bytes = 0;
  std::memcpy(&bytes, pixels + k * 4, 4);
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
}

struct SplitSums {
  __m128i high = _mm_setzero_si128();
  __m128i low = _mm_setzero_si128();

  void add(__m128i pair, const std::int32_t* groups, std::size_t k) {
    high = _mm_add_epi32(high, _mm_madd_epi16(pair, high_weights(groups, k / 2)));
    low = _mm_add_epi32(low, _mm_madd_epi16(pair, low_weights(groups, k / 2)));
  }
};

// Four-channel output pixels of `Rows` (1 or 2) source rows at once, sharing the taps' loads.
template <std::size_t Rows>
void filter_rows_bgrx(const std::uint8_t* const* sources, std::uint8_t* const* targets,
                      const FilterTaps& taps) {
  for (std::size_t x = 0; x < taps.first.size(); ++x) {
    const std::size_t offset = std::size_t{taps.first[x]} * 4;
    const std::int32_t* groups = taps.split_pairs.data() + x * taps.pair_stride * kPairGroup;
    const std::size_t count = taps.count[x];
    SplitSums sums[Rows];
    std::size_t k = 0;
    for (; k + 2 <= count; k += 2) {
      for (std::size_t r = 0; r < Rows; ++r) sums[r].add(pixel_pair(sources[r] + offset, k), groups, k);
    }
    if (k < count) {
      for (std::size_t r = 0; r < Rows; ++r) sums[r].add(pixel_single(sources[r] + offset, k), groups, k);
    }
    const __m128i first = combine(sums[0].high, sums[0].low);
    const __m128i second = Rows == 2 ? combine(sums[Rows - 1].high, sums[Rows - 1].low) : first;
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128());
    const std::uint64_t bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(packed));
    for (std::size_t r = 0; r < Rows; ++r) {
      std::memcpy(targets[r] + x * 4, reinterpret_cast<const char*>(&bytes) + r * 4, 4);
    }
  }
}

// Sixteen bytes of the output row at `at`: bytes of two source rows interleaved as 16-bit pairs
// meet the pair of row weights in one multiply-add per weight half.
void filter_column_block(const std::uint8_t* const* rows, const std::int32_t* groups, std::size_t count,
                         std::uint8_t* target, std::size_t at) {
  const __m128i zero = _mm_setzero_si128();
  __m128i high[4] = {zero, zero, zero, zero};
  __m128i low[4] = {zero, zero, zero, zero};
  auto accumulate = [&](__m128i first, __m128i second, std::size_t pair) {
    const __m128i high_pair = high_weights(groups, pair);
    const __m128i low_pair = low_weights(groups, pair);
    const __m128i interleaved[2] = {_mm_unpacklo_epi8(first, second), _mm_unpackhi_epi8(first, second)};
    for (int half = 0; half < 2; ++half) {
      const __m128i words[2] = {_mm_unpacklo_epi8(interleaved[half], zero),
                                _mm_unpackhi_epi8(interleaved[half], zero)};
      for (int q = 0; q < 2; ++q) {
        high[half * 2 + q] = _mm_add_epi32(high[half * 2 + q], _mm_madd_epi16(words[q], high_pair));
        low[half * 2 + q] = _mm_add_epi32(low[half * 2 + q], _mm_madd_epi16(words[q], low_pair));
      }
    }
  };
  std::size_t k = 0;
  for (; k + 2 <= count; k += 2) {
    accumulate(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + at)),
               _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + at)), k / 2);
  }
  if (k < count) accumulate(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + at)), zero, k / 2);
  const __m128i words_low = _mm_packs_epi32(combine(high[0], low[0]), combine(high[1], low[1]));
  const __m128i words_high = _mm_packs_epi32(combine(high[2], low[2]), combine(high[3], low[3]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), _mm_packus_epi16(words_low, words_high));
}

#endif

}  // namespace

FilterTaps triangle_taps(std::uint32_t in_size, std::uint32_t out_size) {
  FilterTaps taps;
  compute_weights(taps, in_size, out_size);
  split_weights(taps);
  return taps;
}

void filter_rows(const std::uint8_t* const* sources, std::uint8_t* const* targets, std::size_t rows,
                 const FilterTaps& taps, std::size_t channels) {
  std::size_t r = 0;
#ifdef SH_TRIANGLE_SSE2
  if (channels == 4) {
    for (; r + 2 <= rows; r += 2) filter_rows_bgrx<2>(sources + r, targets + r, taps);
    if (r < rows) filter_rows_bgrx<1>(sources + r, targets + r, taps);
    return;
  }
#endif
  for (; r < rows; ++r) {
    if (channels == 4) {
      filter_row_scalar<4>(sources[r], targets[r], taps);
    } else {
      filter_row_scalar<3>(sources[r], targets[r], taps);
    }
  }
}

void filter_column(const std::uint8_t* const* rows, const FilterTaps& taps, std::size_t output,
                   std::uint8_t* target, std::size_t bytes) {
  const std::size_t count = taps.count[output];
  std::size_t done = 0;
#ifdef SH_TRIANGLE_SSE2
  const std::int32_t* groups = taps.split_pairs.data() + output * taps.pair_stride * kPairGroup;
  for (; done + 16 <= bytes; done += 16) filter_column_block(rows, groups, count, target, done);
#endif
  filter_column_scalar(rows, taps.weights.data() + output * taps.stride, count, target, done, bytes);
}

}  // namespace sh::triangle

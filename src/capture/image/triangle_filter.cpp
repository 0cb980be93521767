#include "capture/image/triangle_filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "capture/image/triangle_filter_avx2.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SH_TRIANGLE_SSE2 1
#endif

namespace sh::triangle {
namespace {

constexpr std::int32_t kRounding = 1 << (kPrecisionBits - 1);

double triangle(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

// The source samples [first, first + weights.size()) that an output reaches, with their weights
// normalised in double precision, then rounded to fixed point.
struct Reach {
  std::int64_t first = 0;
  std::vector<std::int32_t> weights;
};

Reach reach_of(std::uint32_t output, std::uint32_t in_size, double scale, double support) {
  const double center = (output + 0.5) * scale;
  const std::int64_t first = std::max<std::int64_t>(static_cast<std::int64_t>(center - support + 0.5), 0);
  const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(center + support + 0.5), in_size);
  std::vector<double> raw(static_cast<std::size_t>(std::max<std::int64_t>(end - first, 0)));
  double sum = 0.0;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    raw[k] = triangle((static_cast<double>(first + static_cast<std::int64_t>(k)) - center + 0.5) / support);
    sum += raw[k];
  }
  Reach reach{first, std::vector<std::int32_t>(raw.size())};
  for (std::size_t k = 0; k < raw.size(); ++k) {
    const double normalised = sum != 0.0 ? raw[k] / sum : raw[k];
    reach.weights[k] = static_cast<std::int32_t>(0.5 + normalised * (1 << kPrecisionBits));
  }
  return reach;
}

// Every output's reach placed in a window of the widest reach's size, moved back from the end of
// the source where it would run past it.
void compute_weights(FilterTaps& taps, std::uint32_t in_size, std::uint32_t out_size) {
  const double scale = static_cast<double>(in_size) / out_size;
  const double support = std::max(scale, 1.0);
  std::vector<Reach> reaches;
  for (std::uint32_t i = 0; i < out_size; ++i) {
    reaches.push_back(reach_of(i, in_size, scale, support));
    taps.window = std::max(taps.window, reaches.back().weights.size());
  }
  taps.first.resize(out_size);
  taps.weights.assign(out_size * taps.window, 0);
  for (std::uint32_t i = 0; i < out_size; ++i) {
    const Reach& reach = reaches[i];
    const std::int64_t first =
        std::min<std::int64_t>(reach.first, in_size - static_cast<std::int64_t>(taps.window));
    taps.first[i] = static_cast<std::uint32_t>(first);
    std::copy(reach.weights.begin(), reach.weights.end(),
              taps.weights.begin() + static_cast<std::ptrdiff_t>(i * taps.window) + (reach.first - first));
  }
}

void split_weights(FilterTaps& taps) {
  const std::size_t outputs = taps.first.size();
  taps.pair_stride = (taps.window + 1) / 2;
  taps.split_pairs.assign(outputs * taps.pair_stride * kPairGroup, 0);
  for (std::size_t i = 0; i < outputs; ++i) {
    for (std::size_t k = 0; k < taps.window; ++k) {
      const auto weight = static_cast<std::uint32_t>(taps.weights[i * taps.window + k]);
      const int shift = k % 2 == 0 ? 0 : 16;
      const auto high = static_cast<std::int32_t>((weight >> kHalfBits) << shift);
      const auto low = static_cast<std::int32_t>((weight & ((1u << kHalfBits) - 1)) << shift);
      std::int32_t* group = taps.split_pairs.data() + (i * taps.pair_stride + k / 2) * kPairGroup;
      for (std::size_t lane = 0; lane < kLowHalves; ++lane) {
        group[lane] |= high;
        group[kLowHalves + lane] |= low;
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
    const std::int32_t* weights = taps.weights.data() + x * taps.window;
    std::int32_t sums[Channels];
    std::fill_n(sums, Channels, kRounding);
    for (std::size_t k = 0; k < taps.window; ++k, pixel += Channels) {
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
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(groups + pair * kPairGroup + kLowHalves));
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

// Four-channel output pixels of `Rows` (1 or 2) source rows at once, sharing the taps' loads;
// Window, when not 0, is taps.window known at compile time, so that the taps unroll.
template <std::size_t Rows, std::size_t Window>
void filter_rows_bgrx_window(const std::uint8_t* const* sources, std::uint8_t* const* targets,
                             const FilterTaps& taps) {
  const std::size_t window = Window != 0 ? Window : taps.window;
  const std::size_t outputs = taps.first.size();
  const std::uint32_t* firsts = taps.first.data();
  const std::int32_t* all_groups = taps.split_pairs.data();
  const std::size_t group_stride = taps.pair_stride * kPairGroup;
  for (std::size_t x = 0; x < outputs; ++x) {
    const std::size_t offset = std::size_t{firsts[x]} * 4;
    const std::int32_t* groups = all_groups + x * group_stride;
    SplitSums sums[Rows];
    std::size_t k = 0;
    for (; k + 2 <= window; k += 2) {
      for (std::size_t r = 0; r < Rows; ++r) sums[r].add(pixel_pair(sources[r] + offset, k), groups, k);
    }
    if (k < window) {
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

template <std::size_t Rows, std::size_t... Windows>
constexpr auto unrolled_kernels(std::index_sequence<Windows...>) {
  return std::array{&filter_rows_bgrx_window<Rows, Windows>...};
}

template <std::size_t Rows>
void filter_rows_bgrx(const std::uint8_t* const* sources, std::uint8_t* const* targets,
                      const FilterTaps& taps) {
  static constexpr auto kernels = unrolled_kernels<Rows>(std::make_index_sequence<kUnrolledWindows>{});
  kernels[taps.window < kernels.size() ? taps.window : 0](sources, targets, taps);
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

Instructions best_instructions() {
#ifdef SH_TRIANGLE_AVX2
  if (avx2_available()) return Instructions::avx2;
#endif
#ifdef SH_TRIANGLE_SSE2
  return Instructions::sse2;
#else
  return Instructions::scalar;
#endif
}

void filter_rows(const std::uint8_t* const* sources, std::uint8_t* const* targets, std::size_t rows,
                 const FilterTaps& taps, std::size_t channels, Instructions instructions) {
  std::size_t r = 0;
  if (channels == 3 || instructions == Instructions::scalar) {
    for (; r < rows; ++r) {
      if (channels == 3) {
        filter_row_scalar<3>(sources[r], targets[r], taps);
      } else {
        filter_row_scalar<4>(sources[r], targets[r], taps);
      }
    }
    return;
  }
#ifdef SH_TRIANGLE_AVX2
  if (instructions == Instructions::avx2) {
    for (; r + 2 <= rows; r += 2) filter_row_pair_bgrx_avx2(sources + r, targets + r, taps);
  }
#endif
#ifdef SH_TRIANGLE_SSE2
  for (; r + 2 <= rows; r += 2) filter_rows_bgrx<2>(sources + r, targets + r, taps);
  if (r < rows) filter_rows_bgrx<1>(sources + r, targets + r, taps);
#endif
}

void filter_column(const std::uint8_t* const* rows, const FilterTaps& taps, std::size_t output,
                   std::uint8_t* target, std::size_t bytes, Instructions instructions) {
  const std::size_t count = taps.window;
  std::size_t done = 0;
#ifdef SH_TRIANGLE_AVX2
  if (instructions == Instructions::avx2) done = filter_column_avx2(rows, taps, output, target, bytes);
#endif
#ifdef SH_TRIANGLE_SSE2
  const std::int32_t* groups = taps.split_pairs.data() + output * taps.pair_stride * kPairGroup;
  if (instructions != Instructions::scalar) {
    for (; done + 16 <= bytes; done += 16) filter_column_block(rows, groups, count, target, done);
  }
#endif
  filter_column_scalar(rows, taps.weights.data() + output * taps.window, count, target, done, bytes);
}

}  // namespace sh::triangle

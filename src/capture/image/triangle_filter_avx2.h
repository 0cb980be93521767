#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/image/triangle_filter.h"

// AVX2 forms of the triangle filter's four-channel passes, built where the compiler can target
// AVX2 for single functions and chosen at run time on processors that have it.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define SH_TRIANGLE_AVX2 1
#endif

namespace sh::triangle {

#ifdef SH_TRIANGLE_AVX2

// Whether the processor (and operating system) runs AVX2 code.
bool avx2_available();

// filter_rows for exactly two four-channel rows. Only when avx2_available().
void filter_row_pair_bgrx_avx2(const std::uint8_t* const* sources, std::uint8_t* const* targets,
                               const FilterTaps& taps);

// filter_column for the leading multiple of 32 bytes of the row; returns how many bytes it wrote.
// Only when avx2_available().
std::size_t filter_column_avx2(const std::uint8_t* const* rows, const FilterTaps& taps, std::size_t output,
                               std::uint8_t* target, std::size_t bytes);

#endif

}  // namespace sh::triangle

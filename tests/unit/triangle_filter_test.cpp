#include "capture/image/triangle_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sh::triangle {
namespace {

std::vector<Instructions> offered_instructions() {
  std::vector<Instructions> offered;
  for (const Instructions i : {Instructions::scalar, Instructions::sse2, Instructions::avx2}) {
    if (i <= best_instructions()) offered.push_back(i);
  }
  return offered;
}

std::vector<std::uint8_t> noise(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return bytes;
}

// Reductions whose windows span the unrolled sizes and beyond, and an enlargement.
const std::pair<std::uint32_t, std::uint32_t> kSizes[] = {{37, 36}, {100, 45}, {301, 125}, {97, 23},
                                                          {97, 13}, {640, 61}, {12, 40}};

TEST(TriangleFilter, GivesTheSameRowsWithEveryInstructionSet) {
  for (const auto& [in_size, out_size] : kSizes) {
    const FilterTaps taps = triangle_taps(in_size, out_size);
    for (const std::size_t channels : {3u, 4u}) {
      for (const std::size_t rows : {1u, 2u, 3u}) {
        const std::vector<std::uint8_t> source = noise(in_size * channels * rows, in_size + rows);
        std::vector<const std::uint8_t*> sources;
        for (std::size_t r = 0; r < rows; ++r) sources.push_back(source.data() + r * in_size * channels);
        std::vector<std::vector<std::uint8_t>> results;
        for (const Instructions instructions : offered_instructions()) {
          std::vector<std::uint8_t> target(out_size * channels * rows, 0xcd);
          std::vector<std::uint8_t*> targets;
          for (std::size_t r = 0; r < rows; ++r) targets.push_back(target.data() + r * out_size * channels);
          filter_rows(sources.data(), targets.data(), rows, taps, channels, instructions);
          results.push_back(target);
        }
        for (const auto& result : results) {
          EXPECT_EQ(result, results.front()) << in_size << "->" << out_size << " " << channels << "x" << rows;
        }
      }
    }
  }
}

TEST(TriangleFilter, GivesTheSameColumnsWithEveryInstructionSet) {
  for (const auto& [in_size, out_size] : kSizes) {
    const FilterTaps taps = triangle_taps(in_size, out_size);
    const std::size_t bytes = 77;  // two 32-byte blocks, no 16-byte one, a scalar tail
    const std::vector<std::uint8_t> source = noise(in_size * bytes, in_size);
    for (std::size_t output = 0; output < out_size; ++output) {
      std::vector<const std::uint8_t*> rows;
      for (std::size_t k = 0; k < taps.window; ++k)
        rows.push_back(source.data() + (taps.first[output] + k) * bytes);
      std::vector<std::vector<std::uint8_t>> results;
      for (const Instructions instructions : offered_instructions()) {
        std::vector<std::uint8_t> target(bytes, 0xcd);
        filter_column(rows.data(), taps, output, target.data(), bytes, instructions);
        results.push_back(target);
      }
      for (const auto& result : results) EXPECT_EQ(result, results.front()) << in_size << "->" << out_size;
    }
  }
}

TEST(TriangleFilter, PlacesEveryOutputsWindowInsideTheSource) {
  for (const auto& [in_size, out_size] : kSizes) {
    const FilterTaps taps = triangle_taps(in_size, out_size);
    for (std::size_t output = 0; output < out_size; ++output) {
      EXPECT_LE(taps.first[output] + taps.window, in_size) << in_size << "->" << out_size;
      std::int64_t sum = 0;
      for (std::size_t k = 0; k < taps.window; ++k) sum += taps.weights[output * taps.window + k];
      EXPECT_NEAR(sum, 1 << kPrecisionBits, static_cast<std::int64_t>(taps.window))
          << in_size << "->" << out_size;
    }
  }
}

}  // namespace
}  // namespace sh::triangle

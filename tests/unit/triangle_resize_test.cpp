#include "capture/image/triangle_resize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sh {
namespace {

// A deterministic RGB pattern with detail in both directions.
std::vector<std::uint8_t> pattern_rgb(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (std::uint32_t c = 0; c < 3; ++c) pixels.push_back((x * 37 + y * 101 + c * 53 + x * y * 7) % 256);
    }
  }
  return pixels;
}

std::vector<std::uint8_t> resized(const std::vector<std::uint8_t>& source, std::uint32_t width,
                                  std::uint32_t height, std::size_t channels, std::uint32_t target_width,
                                  std::uint32_t target_height) {
  std::vector<std::uint8_t> target(std::size_t{target_width} * target_height * channels);
  const PixelLayout layout = channels == 3 ? PixelLayout::rgb : PixelLayout::bgrx;
  resize_triangle({source.data(), width, height, layout}, target.data(), target_width, target_height);
  return target;
}

TEST(TriangleResize, MatchesTheCommonLibrarysBilinearResizeExactly) {
  // Expected bytes are the RGB output of Pillow's Image.resize with BILINEAR for pattern_rgb.
  struct Case {
    std::uint32_t width, height, target_width, target_height;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {9, 6, 4, 3, {100, 137, 154, 131, 136, 148, 134, 145, 122, 110, 134, 99,
                    144, 142, 134, 130, 120, 108, 134, 145, 121, 151, 149, 123,
                    142, 107, 153, 121, 103, 122, 122, 118, 115, 141, 134, 108}},
      {12, 12, 5, 5, {114, 141, 150, 131, 137, 139, 135, 139, 117, 124, 139, 118, 127, 137, 133,
                      137, 129, 138, 126, 115, 108, 130, 139, 128, 151, 137, 125, 133, 148, 133,
                      145, 130, 132, 132, 119, 119, 132, 128, 117, 133, 121, 134, 115, 157, 134,
                      134, 132, 148, 131, 144, 111, 143, 133, 126, 109, 146, 124, 117, 151, 136,
                      154, 146, 136, 113, 162, 102, 103, 117, 151, 136, 118, 124, 118, 114, 140}},
      // Only the width changes.
      {7, 3, 3, 3, {32, 85, 138, 111, 164, 202, 190, 152, 95,  139, 192, 190, 158, 105,
                    98, 71, 124, 177, 191, 134, 96,  114, 152, 130, 208, 170, 58}},
      // Only the height changes.
      {5, 4, 5, 2, {72,  125, 142, 114, 131, 184, 120, 173, 116, 162, 105, 158, 94, 147, 163,
                    121, 174, 117, 174, 117, 170, 117, 170, 77,  170, 77,  130, 77, 130, 73}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resized(pattern_rgb(c.width, c.height), c.width, c.height, 3, c.target_width, c.target_height),
              c.expected)
        << c.width << "x" << c.height << " to " << c.target_width << "x" << c.target_height;
  }
}

TEST(TriangleResize, FiltersFourChannelPixelsChannelByChannelLikeThreeChannelOnes) {
  struct Case {
    std::uint32_t width, height, target_width, target_height;
  };
  // Tall enough for several bands of rows, factors that are not integers, odd row counts.
  for (const Case c : {Case{301, 517, 125, 214}, Case{301, 37, 125, 37}, Case{97, 517, 97, 213}}) {
    const std::vector<std::uint8_t> rgb = pattern_rgb(c.width, c.height);
    std::vector<std::uint8_t> bgrx;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      bgrx.insert(bgrx.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 0xff});
    const auto from_rgb = resized(rgb, c.width, c.height, 3, c.target_width, c.target_height);
    const auto from_bgrx = resized(bgrx, c.width, c.height, 4, c.target_width, c.target_height);
    for (std::size_t i = 0; i < std::size_t{c.target_width} * c.target_height; ++i) {
      ASSERT_EQ(from_bgrx[i * 4], from_rgb[i * 3 + 2]) << c.width << " " << i;
      ASSERT_EQ(from_bgrx[i * 4 + 1], from_rgb[i * 3 + 1]) << c.width << " " << i;
      ASSERT_EQ(from_bgrx[i * 4 + 2], from_rgb[i * 3]) << c.width << " " << i;
      ASSERT_EQ(from_bgrx[i * 4 + 3], 0xff) << c.width << " " << i;
    }
  }
}

TEST(TriangleResize, KeepsAFlatColourFlat) {
  const std::vector<std::uint8_t> flat(640 * 360 * 4, 0xc8);
  const auto target = resized(flat, 640, 360, 4, 199, 113);
  EXPECT_EQ(target, std::vector<std::uint8_t>(target.size(), 0xc8));
}

TEST(TriangleResize, CopiesAnImageOfTheSameSize) {
  const std::vector<std::uint8_t> rgb = pattern_rgb(13, 7);
  EXPECT_EQ(resized(rgb, 13, 7, 3, 13, 7), rgb);
}

TEST(TriangleTargetRows, NamesEveryTargetRowThatAChangedSourceRowReaches) {
  struct Case {
    std::uint32_t width, height, target_width, target_height;
  };
  // Shrinking by factors that are and are not whole numbers; only the width shrinking.
  for (const Case c : {Case{10, 400, 3, 125}, Case{10, 517, 4, 214}, Case{10, 37, 4, 37}}) {
    const std::vector<std::uint8_t> rgb = pattern_rgb(c.width, c.height);
    const auto before = resized(rgb, c.width, c.height, 3, c.target_width, c.target_height);
    const std::size_t row_bytes = std::size_t{c.target_width} * 3;
    for (std::uint32_t row = 0; row < c.height; ++row) {
      std::vector<std::uint8_t> changed = rgb;
      for (std::size_t i = 0; i < std::size_t{c.width} * 3; ++i) changed[row * c.width * 3 + i] ^= 0x80;
      const auto after = resized(changed, c.width, c.height, 3, c.target_width, c.target_height);
      const RowRange source[] = {{row, row + 1}};
      const std::vector<RowRange> reached = triangle_target_rows(c.height, c.target_height, source);
      ASSERT_EQ(reached.size(), 1u) << row;
      std::uint32_t differing = 0;
      for (std::uint32_t y = 0; y < c.target_height; ++y) {
        if (std::equal(before.begin() + y * row_bytes, before.begin() + (y + 1) * row_bytes,
                       after.begin() + y * row_bytes))
          continue;
        ++differing;
        ASSERT_TRUE(reached[0].first <= y && y < reached[0].end)
            << c.height << ": row " << row << " reaches " << y;
      }
      EXPECT_LE(reached[0].end - reached[0].first, differing + 2) << c.height << ": row " << row;
    }
  }
}

TEST(TriangleTargetRows, LeavesOutRangesThatReachNoTargetRow) {
  const RowRange source[] = {{10, 10}, {30, 40}, {400, 500}, {0, 1}};
  const std::vector<RowRange> reached = triangle_target_rows(400, 100, source);
  ASSERT_EQ(reached.size(), 2u);
  EXPECT_LE(reached[0].first, 7u);
  EXPECT_GE(reached[0].end, 10u);
  EXPECT_EQ(reached[1].first, 0u);
  EXPECT_EQ(triangle_target_rows(37, 37, source), (std::vector<RowRange>{{30, 37}, {0, 1}}));
}

TEST(TriangleResize, TurnsAnEmptySourceIntoBlack) {
  EXPECT_EQ(resized({}, 8, 0, 4, 3, 1), std::vector<std::uint8_t>(12, 0));
}

}  // namespace
}  // namespace sh

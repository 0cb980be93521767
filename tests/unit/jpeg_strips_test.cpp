#include "capture/image/jpeg_strips.h"

#include <gtest/gtest.h>

#include "capture/image/libjpeg_compress.h"
#include "capture_image_checks.h"

namespace sh {
namespace {

TEST(PlanJpegStrips, CutsLargeImagesIntoAboutTwoStripsPerThread) {
  struct Case {
    std::uint32_t width, height;
    std::size_t threads;
    JpegStrips expected;
  };
  const Case cases[] = {
      {1920, 1080, 2, {272, 4, 34 * 240}},  // 135 block rows in strips of 34
      {3840, 2160, 2, {544, 4, 68 * 480}},
      {3840, 2160, 8, {136, 16, 17 * 480}},  // 16 strips of 17 block rows
      {1920, 1080, 1, {1080, 1, 0}},
      {1920, 248, 4, {248, 1, 0}},  // fewer than two strips of 128 rows
      {1920, 256, 4, {128, 2, 16 * 240}},
      {65500, 2160, 2, {64, 34, 8 * 8188}},  // 65535 blocks of restart interval hold 8 block rows
      {0, 1080, 2, {1080, 1, 0}},
      {1920, 70000, 2, {70000, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_jpeg_strips(c.width, c.height, c.threads), c.expected) << c.width << "x" << c.height;
  }
}

TEST(PlanBlockRowStrips, CutsEveryImageAJpegCanHoldIntoBlockRows) {
  struct Case {
    std::uint32_t width, height;
    JpegStrips expected;
  };
  const Case cases[] = {
      {3840, 2160, {8, 270, 480}}, {333, 203, {8, 26, 42}},
      {1, 1, {8, 1, 1}},           {65500, 65500, {8, 8188, 8188}},
      {65501, 16, {16, 1, 0}},     {16, 65501, {65501, 1, 0}},
      {0, 16, {16, 1, 0}},         {16, 0, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_block_row_strips(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

std::vector<std::uint8_t> busy_bgrx(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  std::uint32_t state = 7;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    pixels[i] = static_cast<std::uint8_t>((i / 4 % width) * 3 + (state >> 29));
  }
  return pixels;
}

// Compresses strips [first, first + count) of `layout` in one call and cuts it into `strips`;
// the header of the image when `header` is given.
void compress_piece(const std::vector<std::uint8_t>& bgrx, std::uint32_t width, std::uint32_t height,
                    const JpegStrips& layout, std::uint32_t first, std::uint32_t count,
                    std::vector<std::vector<std::uint8_t>>& strips, std::vector<std::uint8_t>* header) {
  const std::uint32_t first_row = first * layout.rows;
  const ImageView rows{bgrx.data() + std::size_t{first_row} * width * 4, width,
                       std::min(count * layout.rows, height - first_row), PixelLayout::bgrx};
  std::vector<std::uint8_t> piece;
  ASSERT_TRUE(compress_jpeg(rows, 85, piece, layout.restart_interval).has_value());
  const auto parts = jpeg_parts(piece);
  ASSERT_TRUE(parts.has_value()) << parts.error();
  if (header != nullptr) write_image_header(*parts, height, *header);
  ASSERT_TRUE(split_at_restarts(parts->data, std::span(strips).subspan(first, count)).has_value());
}

TEST(JoinJpegStrips, GivesTheBytesOfOneCompressionWithThatRestartInterval) {
  struct Case {
    std::uint32_t width, height;
    JpegStrips layout;
    std::uint32_t strips_per_piece;
  };
  // Widths that do and do not fill whole blocks; a short last strip; more than 8 strips; strips
  // compressed one by one and several in one call.
  const Case cases[] = {
      {333, 301, plan_jpeg_strips(333, 301, 2), 1},   {640, 480, plan_jpeg_strips(640, 480, 2), 1},
      {97, 1200, plan_jpeg_strips(97, 1200, 8), 1},   {333, 301, plan_block_row_strips(333, 301), 1},
      {333, 301, plan_block_row_strips(333, 301), 5}, {97, 100, plan_block_row_strips(97, 100), 13},
  };
  for (const Case& c : cases) {
    ASSERT_GT(c.layout.count, 1u);
    const auto bgrx = busy_bgrx(c.width, c.height);
    std::vector<std::vector<std::uint8_t>> strips(c.layout.count);
    std::vector<std::uint8_t> header;
    for (std::uint32_t first = 0; first < c.layout.count; first += c.strips_per_piece) {
      compress_piece(bgrx, c.width, c.height, c.layout, first,
                     std::min(c.strips_per_piece, c.layout.count - first), strips,
                     first == 0 ? &header : nullptr);
    }
    std::vector<std::uint8_t> joined;
    join_jpeg_strips(header, strips, joined);
    EXPECT_TRUE(joined ==
                testing::compress_with_restarts(bgrx, c.width, c.height, 85, c.layout.restart_interval))
        << c.width << "x" << c.height << " in strips of " << c.layout.rows << " rows";
  }
}

TEST(JoinJpegStrips, RefusesWhatIsNotAStripOfItsLayout) {
  const std::vector<std::uint8_t> not_a_jpeg = {0xff, 0xd8, 0xff, 0xd9};
  EXPECT_EQ(jpeg_parts(not_a_jpeg).error(), "JPEG strip without a baseline frame and scan");

  const auto bgrx = busy_bgrx(64, 24);
  std::vector<std::uint8_t> three_strips;
  ASSERT_TRUE(compress_jpeg({bgrx.data(), 64, 24, PixelLayout::bgrx}, 85, three_strips, 8).has_value());
  const auto parts = jpeg_parts(three_strips);
  ASSERT_TRUE(parts.has_value());
  std::vector<std::vector<std::uint8_t>> two(2), four(4);
  EXPECT_EQ(split_at_restarts(parts->data, two).error(), "JPEG strips with more restart markers than strips");
  EXPECT_EQ(split_at_restarts(parts->data, four).error(),
            "JPEG strips with fewer restart markers than strips");
}

}  // namespace
}  // namespace sh

#include "capture/image/jpeg_strips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "capture/image/libjpeg_compress.h"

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

// One libjpeg compression of the whole image with the given restart interval.
std::vector<std::uint8_t> compress_with_restarts(const std::vector<std::uint8_t>& bgrx, std::uint32_t width,
                                                 std::uint32_t height, int quality,
                                                 unsigned restart_interval) {
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&codec, &buffer, &size);
  codec.image_width = width;
  codec.image_height = height;
  codec.input_components = 4;
  codec.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  for (int c = 0; c < 3; ++c) codec.comp_info[c].h_samp_factor = codec.comp_info[c].v_samp_factor = 1;
  codec.restart_interval = restart_interval;
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(bgrx.data() + std::size_t{codec.next_scanline} * width * 4);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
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

TEST(JoinJpegStrips, GivesTheBytesOfOneCompressionWithThatRestartInterval) {
  struct Case {
    std::uint32_t width, height;
    std::size_t threads;
  };
  // Widths that do and do not fill whole blocks; a short last strip; more than 8 strips.
  for (const Case c : {Case{333, 301, 2}, Case{640, 480, 2}, Case{97, 1200, 8}}) {
    const JpegStrips strips = plan_jpeg_strips(c.width, c.height, c.threads);
    ASSERT_GT(strips.count, 1u);
    const auto bgrx = busy_bgrx(c.width, c.height);
    std::vector<std::vector<std::uint8_t>> parts(strips.count);
    for (std::uint32_t s = 0; s < strips.count; ++s) {
      const std::uint32_t first = s * strips.rows;
      const ImageView rows{bgrx.data() + std::size_t{first} * c.width * 4, c.width,
                           std::min(strips.rows, c.height - first), PixelLayout::bgrx};
      ASSERT_TRUE(compress_jpeg(rows, 85, parts[s]).has_value());
    }
    std::vector<std::uint8_t> joined;
    ASSERT_TRUE(join_jpeg_strips(parts, c.height, strips.restart_interval, joined).has_value());
    EXPECT_EQ(joined, compress_with_restarts(bgrx, c.width, c.height, 85, strips.restart_interval))
        << c.width << "x" << c.height;
  }
}

TEST(JoinJpegStrips, RefusesAStripThatIsNotAJpeg) {
  const std::vector<std::vector<std::uint8_t>> parts = {{0xff, 0xd8, 0xff, 0xd9}};
  std::vector<std::uint8_t> joined;
  const auto done = join_jpeg_strips(parts, 16, 4, joined);
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(done.error(), "JPEG strip without a baseline frame and scan");
}

}  // namespace
}  // namespace sh

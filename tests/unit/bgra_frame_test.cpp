#include "capture/image/bgra_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "capture/image/rgb_image.h"

namespace sh {
namespace {

// A frame whose every pixel holds its own index y * width + x, so a scaled frame shows which
// source pixel each output pixel took.
std::vector<std::uint8_t> indexed_pixels(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::uint32_t i = 0; i < width * height; ++i) std::memcpy(pixels.data() + std::size_t{i} * 4, &i, 4);
  return pixels;
}

std::uint32_t pixel_at(const BgraFrame& frame, std::uint32_t x, std::uint32_t y) {
  std::uint32_t value = 0;
  std::memcpy(&value, frame.pixels.data() + (std::size_t{y} * frame.width + x) * 4, 4);
  return value;
}

TEST(FrameTargetSize, ShrinksToTheMaximumWidthAndMakesBothDimensionsEven) {
  struct Case {
    std::uint32_t width, height;
    std::optional<std::uint32_t> max_width;
    FrameSize expected;
  };
  const Case cases[] = {
      {1365, 767, std::nullopt, {1364, 766}},
      {3840, 2160, 1600, {1600, 900}},
      {1920, 1080, 1, {2, 2}},
      {1920, 1080, 0, {2, 2}},
      {1, 1, std::nullopt, {2, 2}},
      {3, 3, std::nullopt, {2, 2}},
      {5, 7, std::nullopt, {4, 6}},
      {1366, 768, 1600, {1366, 768}},  // a maximum never enlarges
      {1367, 769, 1367, {1366, 768}},
      {1000, 10, 100, {100, 2}},      // a height below 3 becomes 2
      {1001, 500, 333, {332, 166}},   // 166.33 rounds to 166, 333 loses one
      {1000, 5, 100, {100, 2}},       // 0.5 rounds away from zero to 1, then 2
      {1000, 1015, 100, {100, 102}},  // 101.5 rounds up to 102, already even
      {0, 0, std::nullopt, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame_target_size(c.width, c.height, c.max_width), c.expected) << c.width << "x" << c.height;
  }
}

TEST(FitFrame, TurnsAOnePixelFrameIntoFourCopies) {
  const auto frame = fit_frame(std::vector<std::uint8_t>{1, 2, 3, 4}, 1, 1, "monitor_dxgi", std::nullopt,
                               "DXGI monitor frame");
  ASSERT_TRUE(frame.has_value()) << frame.error();
  EXPECT_EQ(frame->width, 2u);
  EXPECT_EQ(frame->height, 2u);
  EXPECT_EQ(frame->pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
  EXPECT_EQ(frame->label, "monitor_dxgi");
}

TEST(FitFrame, DropsTheLastColumnAndRowOfOddFrames) {
  struct Case {
    std::uint32_t width, height;
    FrameSize expected;
  };
  for (const Case c : {Case{3, 3, {2, 2}}, Case{1365, 767, {1364, 766}}, Case{7, 4, {6, 4}}}) {
    const auto frame =
        fit_frame(indexed_pixels(c.width, c.height), c.width, c.height, "l", std::nullopt, "window frame");
    ASSERT_TRUE(frame.has_value()) << frame.error();
    ASSERT_EQ((FrameSize{frame->width, frame->height}), c.expected);
    for (std::uint32_t y = 0; y < frame->height; ++y) {
      for (std::uint32_t x = 0; x < frame->width; ++x) ASSERT_EQ(pixel_at(*frame, x, y), y * c.width + x);
    }
  }
}

TEST(FitFrame, HalvingTakesTheSourcePixelsOfTheGeneralFormula) {
  const std::uint32_t width = 3840, height = 2160;
  const auto frame = fit_frame(indexed_pixels(width, height), width, height, "l", 1920, "desktop frame");
  ASSERT_TRUE(frame.has_value()) << frame.error();
  ASSERT_EQ(frame->width, 1920u);
  ASSERT_EQ(frame->height, 1080u);
  for (std::uint32_t y = 0; y < frame->height; ++y) {
    for (std::uint32_t x = 0; x < frame->width; ++x) {
      const std::uint64_t source_x = std::min<std::uint64_t>(std::uint64_t{x} * width / 1920, width - 1);
      const std::uint64_t source_y = std::min<std::uint64_t>(std::uint64_t{y} * height / 1080, height - 1);
      ASSERT_EQ(pixel_at(*frame, x, y), source_y * width + source_x);
    }
  }
}

TEST(FitFrame, ScalesByNearestNeighbourWithAMaximumWidth) {
  const auto frame = fit_frame(indexed_pixels(2560, 1440), 2560, 1440, "l", 1000, "desktop frame");
  ASSERT_TRUE(frame.has_value()) << frame.error();
  ASSERT_EQ(frame->width, 1000u);
  ASSERT_EQ(frame->height, 562u);
  EXPECT_EQ(pixel_at(*frame, 999, 561), 1437u * 2560 + 2557);  // floor(561 * 1440 / 562), floor(999 * 2.56)
  EXPECT_EQ(pixel_at(*frame, 1, 1), 2u * 2560 + 2);            // floor(1440 / 562), floor(2.56)
}

TEST(FitFrame, KeepsTheOwnedBufferOfAFittingFrameWithoutCheckingItsLength) {
  std::vector<std::uint8_t> pixels(10, 7);  // shorter than 4 x 2 x 4 bytes
  const std::uint8_t* data = pixels.data();
  const auto frame = fit_frame(std::move(pixels), 4, 2, "window_gdi_region", std::nullopt, "window frame");
  ASSERT_TRUE(frame.has_value()) << frame.error();
  EXPECT_EQ(frame->pixels.data(), data);
  EXPECT_EQ(frame->width, 4u);
  EXPECT_EQ(frame->height, 2u);
}

TEST(FitFrame, CopiesSharedPixelsIntoTheBufferItIsGiven) {
  const std::vector<std::uint8_t> cached = indexed_pixels(4, 2);
  const std::span<const std::uint8_t> shared(cached);
  const auto same = fit_frame(shared, 4, 2, "monitor_wgc", std::nullopt, "cached WGC monitor frame");
  ASSERT_TRUE(same.has_value()) << same.error();
  EXPECT_EQ(same->pixels, cached);
  EXPECT_NE(same->pixels.data(), cached.data());
  for (const std::optional<std::uint32_t> max_width :
       {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{2}}) {
    std::vector<std::uint8_t> spare(64, 0xee);
    const std::uint8_t* spare_data = spare.data();
    const auto reused =
        fit_frame(shared, 4, 2, "monitor_wgc", max_width, "cached WGC monitor frame", std::move(spare));
    ASSERT_TRUE(reused.has_value()) << reused.error();
    EXPECT_EQ(reused->pixels.data(), spare_data);
    EXPECT_EQ(reused->pixels.size(), std::size_t{reused->width} * reused->height * 4);
    EXPECT_EQ(pixel_at(*reused, 1, 1), max_width ? 6u : 5u);
  }
}

TEST(FitFrame, RejectsAWrongBufferLengthOnlyWhenScaling) {
  const auto odd = fit_frame(std::vector<std::uint8_t>(10), 3, 3, "l", std::nullopt, "WGC frame");
  ASSERT_FALSE(odd.has_value());
  EXPECT_EQ(odd.error(), "Invalid BGRA frame size for WGC frame: expected 36 bytes, got 10");
  EXPECT_TRUE(fit_frame(std::vector<std::uint8_t>(10), 4, 4, "l", std::nullopt, "WGC frame").has_value());
  const auto limited = fit_frame(std::vector<std::uint8_t>(10), 4, 4, "l", 2, "WGC frame");
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error(), "Invalid BGRA frame size for WGC frame: expected 64 bytes, got 10");
}

TEST(ResizeBgraNearest, ChecksSourceSizeBufferAndTargetSizeInThisOrder) {
  struct Case {
    std::size_t bytes;
    std::uint32_t width, height, target_width, target_height;
    std::string error;
  };
  const Case cases[] = {
      {0, 32768, 32768, 2, 2, "BGRA frame dimensions overflow for monitor frame"},
      {0, 2, 2, 32768, 32768, "Invalid BGRA frame size for monitor frame: expected 16 bytes, got 0"},
      {16, 2, 2, 32768, 32768, "Resized BGRA dimensions overflow for monitor frame"},
      {16, 2, 2, 1 << 30, 1, "Resized BGRA dimensions overflow for monitor frame"},
  };
  for (const Case& c : cases) {
    const auto frame = resize_bgra_nearest(std::vector<std::uint8_t>(c.bytes), c.width, c.height, "l",
                                           c.target_width, c.target_height, "monitor frame");
    ASSERT_FALSE(frame.has_value());
    EXPECT_EQ(frame.error(), c.error);
  }
}

TEST(RgbImage, DropsAlphaAndAnIncompleteTrailingGroup) {
  EXPECT_EQ(bgra_to_rgb(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
            (std::vector<std::uint8_t>{3, 2, 1, 7, 6, 5}));
  EXPECT_TRUE(bgra_to_rgb(std::vector<std::uint8_t>{1, 2, 3}).empty());
}

TEST(RgbImage, IsBuiltOnlyFromEnoughBytesAndSoIsTheBgraView) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    std::uint32_t width, height;
    std::size_t bgra_bytes;
    bool built;
  };
  const Case cases[] = {
      {2, 2, 16, true}, {2, 2, 19, true},       {2, 2, 15, false},
      {0, 5, 0, true},  {kMax, kMax, 0, false}, {kMax, 0, 0, true},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bgra(c.bgra_bytes);
    const auto image = make_rgb_image(c.width, c.height, bgra_to_rgb(bgra));
    const auto view = bgra_image_view(c.width, c.height, bgra);
    EXPECT_EQ(image.has_value(), c.built) << c.width << "x" << c.height << " " << c.bgra_bytes;
    EXPECT_EQ(view.has_value(), c.built) << c.width << "x" << c.height << " " << c.bgra_bytes;
    if (view) {
      EXPECT_EQ(view->layout, PixelLayout::bgrx);
    }
  }
}

}  // namespace
}  // namespace sh

#include "capture/image/kept_jpeg_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "capture/image/bgra_frame.h"
#include "capture/image/triangle_resize.h"
#include "capture_image_checks.h"

namespace sh {
namespace {

using testing::Picture;

// One libjpeg compression of `image` with a restart marker after every block row.
std::vector<std::uint8_t> full_encode(const std::vector<std::uint8_t>& bgrx, std::uint32_t width,
                                      std::uint32_t height, int quality) {
  return testing::compress_with_restarts(bgrx, width, height, quality, (width + 7) / 8);
}

// The start of a JPEG is the last one's up to the first strip compressed anew: `unchanged_bytes`
// says how far, exactly. Nothing (nothing kept), everything (no strip compressed), or up to the
// strip named.
struct Unchanged {
  enum { nothing, up_to_strip, everything } bytes;
  std::uint32_t strip = 0;
};

TEST(KeptJpegEncoding, GivesTheBytesOfAFullEncodeAndCompressesOnlyTheStripsThatChanged) {
  struct Step {
    std::string_view change;
    std::function<void(Picture&)> apply;
    std::uint8_t quality;
    std::uint32_t compressed;
    Unchanged unchanged;
  };
  constexpr Unchanged kNothing{Unchanged::nothing};
  constexpr Unchanged kEverything{Unchanged::everything};
  // 333 x 203: blocks that do not fill the width, 26 strips, the last of 3 rows.
  const Step steps[] = {
      {"the first image", [](Picture&) {}, 85, 26, kNothing},
      {"nothing", [](Picture&) {}, 85, 0, kEverything},
      {"one pixel in the first row",
       [](Picture& p) { p.paint(0, 0, 7); },
       85,
       1,
       {Unchanged::up_to_strip, 0}},
      {"one pixel at the end of the last row",
       [](Picture& p) { p.paint(332, 202, 7); },
       85,
       1,
       {Unchanged::up_to_strip, 25}},
      {"a band across a strip boundary",
       [](Picture& p) {
         p.paint_rows({14, 18}, 200);
       },
       85,
       2,
       {Unchanged::up_to_strip, 1}},
      {"the whole frame", [](Picture& p) { p = Picture(333, 203, 2); }, 85, 26, {Unchanged::up_to_strip, 0}},
      {"the quality", [](Picture&) {}, 60, 26, kNothing},
      {"nothing at the new quality", [](Picture&) {}, 60, 0, kEverything},
      {"the size", [](Picture& p) { p = Picture(333, 211, 2); }, 60, 27, kNothing},
  };
  Picture picture(333, 203);
  KeptJpegEncoding kept;
  std::vector<std::uint8_t> last;
  for (const Step& step : steps) {
    step.apply(picture);
    const auto encoded = kept.encode(picture.view(), std::nullopt, step.quality);
    ASSERT_TRUE(encoded.has_value()) << step.change << ": " << encoded.error();
    const std::vector<std::uint8_t>& jpeg = encoded->bytes;
    EXPECT_TRUE(jpeg == full_encode(picture.pixels, picture.width, picture.height, step.quality))
        << step.change;
    EXPECT_EQ(kept.last_use().compressed, step.compressed) << step.change;
    EXPECT_EQ(kept.last_use().hashed, kept.last_use().strips) << step.change;

    const std::size_t unchanged = kept.last_use().unchanged_bytes;
    ASSERT_LE(unchanged, std::min(jpeg.size(), last.size())) << step.change;
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(unchanged), last.begin()))
        << step.change;
    // The first strip follows the header (300 to 700 bytes), whose start of scan ends with a
    // baseline scan's spectral selection (0, 63) and approximation (0); strip k follows the
    // restart marker k - 1 (mod 8), after about 1 KiB a strip.
    switch (step.unchanged.bytes) {
      case Unchanged::nothing:
        EXPECT_EQ(unchanged, 0u) << step.change;
        break;
      case Unchanged::up_to_strip:
        if (step.unchanged.strip == 0) {
          ASSERT_TRUE(unchanged >= 300 && unchanged <= 700) << step.change << ": " << unchanged;
          EXPECT_EQ(jpeg[unchanged - 3], 0x00) << step.change;
          EXPECT_EQ(jpeg[unchanged - 2], 0x3f) << step.change;
          EXPECT_EQ(jpeg[unchanged - 1], 0x00) << step.change;
        } else {
          ASSERT_GT(unchanged, 700u * step.unchanged.strip) << step.change;
          EXPECT_EQ(jpeg[unchanged - 2], 0xff) << step.change;
          EXPECT_EQ(jpeg[unchanged - 1], 0xd0 + (step.unchanged.strip - 1) % 8) << step.change;
        }
        break;
      case Unchanged::everything:
        EXPECT_EQ(unchanged, jpeg.size()) << step.change;
        break;
    }
    last = jpeg;
  }
}

TEST(KeptJpegEncoding, DecodesToThePixelsOfEncodeJpeg) {
  const Picture picture(640, 480);
  const auto whole = encode_jpeg(picture.view(), std::nullopt, 85);
  KeptJpegEncoding kept;
  const auto stripped = kept.encode(picture.view(), std::nullopt, 85);
  ASSERT_TRUE(whole.has_value() && stripped.has_value());
  EXPECT_TRUE(testing::decode_jpeg(stripped->bytes).rgb == testing::decode_jpeg(whole->bytes).rgb);
}

TEST(KeptJpegEncoding, StartsAgainForAnotherPixelLayoutOfTheSamePixels) {
  const Picture picture(101, 40);
  KeptJpegEncoding kept;
  ASSERT_TRUE(kept.encode(picture.view(), std::nullopt, 85).has_value());
  const RgbImage rgb = *make_rgb_image(picture.width, picture.height, bgra_to_rgb(picture.pixels));
  const auto encoded = kept.encode(rgb.view(), std::nullopt, 85);
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(kept.last_use().compressed, 5u);
  EXPECT_TRUE(encoded->bytes == full_encode(picture.pixels, picture.width, picture.height, 85));
}

// The rows of `before` and `after` (width x height x 4 bytes) that differ.
std::vector<std::uint32_t> rows_that_differ(const std::vector<std::uint8_t>& before,
                                            const std::vector<std::uint8_t>& after, std::uint32_t width) {
  std::vector<std::uint32_t> rows;
  const std::size_t row_bytes = std::size_t{width} * 4;
  for (std::size_t y = 0; y * row_bytes < before.size(); ++y) {
    if (!std::equal(before.begin() + y * row_bytes, before.begin() + (y + 1) * row_bytes,
                    after.begin() + y * row_bytes))
      rows.push_back(static_cast<std::uint32_t>(y));
  }
  return rows;
}

std::vector<std::uint8_t> shrunk(const Picture& picture, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> target(std::size_t{width} * height * 4);
  resize_triangle(picture.view(), target.data(), width, height);
  return target;
}

TEST(KeptJpegEncoding, HashesTheRowsTheEncoderCompressesAfterItsOwnShrinking) {
  // 640 x 400 shrunk to 200 x 125: find a source row whose change reaches encoded rows on both
  // sides of the first strip boundary.
  const Picture picture(640, 400);
  const std::vector<std::uint8_t> before = shrunk(picture, 200, 125);
  std::uint32_t row = 0;
  for (; row < 40; ++row) {
    Picture changed = picture;
    changed.paint(123, row, 255);
    if (rows_that_differ(before, shrunk(changed, 200, 125), 200) == std::vector<std::uint32_t>{7, 8}) break;
  }
  ASSERT_LT(row, 40u) << "no source row reaches exactly rows 7 and 8";
  for (const bool hinted : {false, true}) {
    Picture current = picture;
    KeptJpegEncoding kept;
    ASSERT_TRUE(kept.encode(current.view(), 200, 85).has_value());
    current.paint(123, row, 255);
    const RowRange hint[] = {{row, row + 1}};
    const auto encoded = kept.encode(current.view(), 200, 85,
                                     hinted ? std::optional(std::span<const RowRange>(hint)) : std::nullopt);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(encoded->height, 125u);
    EXPECT_TRUE(encoded->bytes == full_encode(shrunk(current, 200, 125), 200, 125, 85)) << hinted;
    EXPECT_EQ(kept.last_use().compressed, 2u) << hinted;
    EXPECT_EQ(kept.last_use().hashed, hinted ? 2u : 16u);
  }
}

TEST(KeptJpegEncoding, FollowsAFrameScaledBeforeTheEncoderWhoseRowsMove) {
  struct Step {
    std::string_view change;
    std::uint32_t source_height;
    std::optional<std::uint32_t> painted_row;  // in the source
    std::uint32_t compressed;
  };
  // 640 x 400 to 320 x 200 takes the even rows and columns; from 640 x 420 row y is row 2.1 y,
  // so that from the 10th on each row shows another source row than before.
  const Step steps[] = {
      {"the first frame", 400, std::nullopt, 25},
      {"a row the scaling drops", 400, 33, 0},
      {"a row the scaling takes", 400, 34, 1},
      {"a taller source, its rows moved", 420, std::nullopt, 24},
  };
  KeptJpegEncoding kept;
  Picture source(640, 400);
  for (const Step& step : steps) {
    if (source.height != step.source_height) source = Picture(640, step.source_height);
    if (step.painted_row) source.paint(6, *step.painted_row, 0);
    const auto frame = resize_bgra_nearest(source.pixels, 640, source.height, "", 320, 200, "frame");
    ASSERT_TRUE(frame.has_value());
    const auto encoded = kept.encode({frame->pixels.data(), 320, 200, PixelLayout::bgrx}, std::nullopt, 85);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_TRUE(encoded->bytes == full_encode(frame->pixels, 320, 200, 85)) << step.change;
    EXPECT_EQ(kept.last_use().compressed, step.compressed) << step.change;
  }
}

TEST(KeptJpegEncoding, HashesOnlyTheStripsOfTheRowsAHintNames) {
  using Rows = std::vector<RowRange>;
  struct Step {
    std::string_view change;
    Rows painted;
    std::optional<Rows> hint;
    std::uint32_t hashed, compressed;
    bool stale = false;  // the strip of the painted rows keeps its earlier bytes
  };
  const Step steps[] = {
      {"nothing kept: the hint is not used", {}, Rows{}, 26, 26},
      {"nothing, and nothing hinted", {}, Rows{}, 0, 0},
      {"one row, hinted", {{20, 21}}, Rows{{20, 21}}, 1, 1},
      {"one row in three hinted strips", {{30, 31}}, Rows{{16, 40}}, 3, 1},
      {"hinted rows past the end", {{200, 203}}, Rows{{190, 5000}}, 3, 1},
      {"two hinted rows, one changed", {{60, 61}}, Rows{{60, 61}, {150, 151}}, 2, 1},
      {"two hinted rows apart, both changed", {{60, 61}, {150, 151}}, Rows{{150, 151}, {60, 61}}, 2, 2},
      {"a change the hint leaves out", {{100, 101}}, Rows{{0, 1}}, 1, 0, true},
      {"no hint: the change is found", {}, std::nullopt, 26, 1},
  };
  Picture picture(333, 203);
  KeptJpegEncoding kept;
  std::uint8_t colour = 0;
  for (const Step& step : steps) {
    const Picture before = picture;
    colour += 40;
    for (const RowRange& rows : step.painted) picture.paint_rows(rows, colour);
    const auto hint = step.hint ? std::optional(std::span<const RowRange>(*step.hint)) : std::nullopt;
    const auto encoded = kept.encode(picture.view(), std::nullopt, 85, hint);
    ASSERT_TRUE(encoded.has_value()) << step.change;
    const Picture& shown = step.stale ? before : picture;
    EXPECT_TRUE(encoded->bytes == full_encode(shown.pixels, shown.width, shown.height, 85)) << step.change;
    EXPECT_EQ(kept.last_use().hashed, step.hashed) << step.change;
    EXPECT_EQ(kept.last_use().compressed, step.compressed) << step.change;
  }
}

TEST(KeptJpegEncoding, ReportsLibjpegsOwnDescriptionAndThenKeepsNothing) {
  const std::vector<std::uint8_t> pixels(70000 * 4);
  struct Case {
    ImageView image;
    std::string error;
  };
  const Case cases[] = {
      {{pixels.data(), 70000, 1, PixelLayout::bgrx}, "Maximum supported image dimension is 65500 pixels"},
      {{pixels.data(), 1, 70000, PixelLayout::bgrx}, "Maximum supported image dimension is 65500 pixels"},
      {{pixels.data(), 0, 16, PixelLayout::bgrx}, "Empty JPEG image (DNL not supported)"},
  };
  const Picture picture(64, 16);
  for (const Case& c : cases) {
    KeptJpegEncoding kept;
    ASSERT_TRUE(kept.encode(picture.view(), std::nullopt, 85).has_value());
    const auto failed = kept.encode(c.image, std::nullopt, 85);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), c.error);
    ASSERT_TRUE(kept.encode(picture.view(), std::nullopt, 85).has_value());
    EXPECT_EQ(kept.last_use().compressed, 2u) << c.error;
  }
}

}  // namespace
}  // namespace sh

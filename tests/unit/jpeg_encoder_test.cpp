#include "capture/image/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>

#include "capture/image/libjpeg_compress.h"
#include "capture_image_checks.h"

namespace sh {
namespace {

// A smooth BGRX test picture, easy for JPEG to keep close.
std::vector<std::uint8_t> gradient_bgrx(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(std::size_t{width} * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x * 255 / std::max(width, 2u)),
                                   static_cast<std::uint8_t>(y * 255 / std::max(height, 2u)),
                                   static_cast<std::uint8_t>((x + y) % 64 + 96), 0xff});
    }
  }
  return pixels;
}

ImageView bgrx_view(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height) {
  return {pixels.data(), width, height, PixelLayout::bgrx};
}

RgbImage rgb_of(const std::vector<std::uint8_t>& bgrx, std::uint32_t width, std::uint32_t height) {
  return *make_rgb_image(width, height, bgra_to_rgb(bgrx));
}

// What the header segments of a JPEG say, read marker by marker up to the scan.
struct JpegHeader {
  std::vector<std::uint8_t> frame_markers;  // SOFn codes
  bool jfif = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::array<std::uint8_t, 3>> components;         // id, sampling factors, table
  std::map<int, std::array<int, 64>> quant_tables;             // zigzag order
  std::map<int, std::array<std::uint8_t, 16>> huffman_counts;  // class << 4 | id
};

int read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes.at(at) << 8 | bytes.at(at + 1);
}

JpegHeader read_header(const std::vector<std::uint8_t>& jpeg) {
  JpegHeader header;
  EXPECT_EQ(read16(jpeg, 0), 0xffd8);
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    const std::uint8_t marker = jpeg.at(at + 1);
    const std::size_t body = at + 4;
    const std::size_t end = at + 2 + read16(jpeg, at + 2);
    if (marker == 0xda) break;
    if (marker == 0xe0) header.jfif = std::equal(jpeg.begin() + body, jpeg.begin() + body + 5, "JFIF");
    if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
      header.frame_markers.push_back(marker);
      header.height = read16(jpeg, body + 1);
      header.width = read16(jpeg, body + 3);
      for (std::size_t c = 0; c < jpeg.at(body + 5); ++c) {
        header.components.push_back(
            {jpeg.at(body + 6 + c * 3), jpeg.at(body + 7 + c * 3), jpeg.at(body + 8 + c * 3)});
      }
    }
    for (std::size_t table = body; marker == 0xdb && table < end; table += 65) {
      EXPECT_EQ(jpeg.at(table) >> 4, 0) << "8-bit precision";
      auto& entries = header.quant_tables[jpeg.at(table) & 15];
      for (std::size_t i = 0; i < 64; ++i) entries[i] = jpeg.at(table + 1 + i);
    }
    for (std::size_t table = body; marker == 0xc4 && table < end;) {
      auto& counts = header.huffman_counts[jpeg.at(table)];
      std::size_t values = 0;
      for (std::size_t i = 0; i < 16; ++i) values += counts[i] = jpeg.at(table + 1 + i);
      table += 17 + values;
    }
    at = end;
  }
  return header;
}

TEST(EncodeJpeg, DecodesBackToTheImage) {
  const auto bgrx = gradient_bgrx(64, 48);
  const auto capture = encode_jpeg(bgrx_view(bgrx, 64, 48), std::nullopt, 100);
  ASSERT_TRUE(capture.has_value()) << capture.error();
  EXPECT_EQ(capture->width, 64u);
  EXPECT_EQ(capture->height, 48u);
  const testing::DecodedJpeg decoded = testing::decode_jpeg(capture->bytes);
  ASSERT_EQ(decoded.width, 64u);
  ASSERT_EQ(decoded.height, 48u);
  const std::vector<std::uint8_t> rgb = bgra_to_rgb(bgrx);
  for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_LE(std::abs(decoded.rgb[i] - rgb[i]), 4) << i;
}

TEST(EncodeJpeg, WritesABaselineJfifWithFullResolutionChromaAndTheStandardHuffmanTables) {
  const auto bgrx = gradient_bgrx(33, 17);
  const auto capture = encode_jpeg(bgrx_view(bgrx, 33, 17), std::nullopt, 85);
  ASSERT_TRUE(capture.has_value()) << capture.error();
  const JpegHeader header = read_header(capture->bytes);
  EXPECT_TRUE(header.jfif);
  EXPECT_EQ(header.frame_markers, std::vector<std::uint8_t>{0xc0});
  EXPECT_EQ(header.width, 33u);
  EXPECT_EQ(header.height, 17u);
  using Component = std::array<std::uint8_t, 3>;
  EXPECT_EQ(header.components, (std::vector<Component>{{1, 0x11, 0}, {2, 0x11, 1}, {3, 0x11, 1}}));
  using Counts = std::array<std::uint8_t, 16>;
  const std::map<int, Counts> standard = {
      {0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {0x01, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
      {0x10, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d}},
      {0x11, {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77}},
  };
  EXPECT_EQ(header.huffman_counts, standard);
}

// The quantisation tables of ITU-T T.81 Annex K in natural order, scaled by the IJG rule and
// listed in the zigzag order of the DQT segment.
std::array<int, 64> scaled_standard_table(int table, int quality) {
  static constexpr std::array<int, 64> kLuminance = {
      16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
      69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
      81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
  static constexpr std::array<int, 64> kChrominance = {
      17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
      99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
      99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  static constexpr std::array<int, 64> kZigzag = {
      0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
      41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
      30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  const int q = std::clamp(quality, 1, 100);
  const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
  std::array<int, 64> zigzag{};
  for (std::size_t i = 0; i < 64; ++i) {
    const int entry = (table == 0 ? kLuminance : kChrominance)[kZigzag[i]];
    zigzag[i] = std::clamp((entry * scale + 50) / 100, 1, 255);
  }
  return zigzag;
}

TEST(EncodeJpeg, ScalesTheStandardQuantisationTablesByTheIjgQualityRule) {
  const auto bgrx = gradient_bgrx(16, 16);
  for (const int quality : {0, 1, 50, 85, 100, 200}) {
    const auto capture =
        encode_jpeg(bgrx_view(bgrx, 16, 16), std::nullopt, static_cast<std::uint8_t>(quality));
    ASSERT_TRUE(capture.has_value()) << capture.error();
    const JpegHeader header = read_header(capture->bytes);
    ASSERT_EQ(header.quant_tables.size(), 2u) << quality;
    EXPECT_EQ(header.quant_tables.at(0), scaled_standard_table(0, quality)) << quality;
    EXPECT_EQ(header.quant_tables.at(1), scaled_standard_table(1, quality)) << quality;
  }
}

TEST(EncodeJpeg, ShrinksImagesWiderThanTheSignedMaximumWidth) {
  struct Case {
    std::uint32_t width, height;
    std::optional<std::uint32_t> max_width;
    std::uint32_t encoded_width, encoded_height;
  };
  const Case cases[] = {
      {1366, 768, 1600, 1366, 768}, {2560, 1440, 1600, 1600, 900}, {300, 200, std::nullopt, 300, 200},
      {300, 200, 300, 300, 200},    {300, 201, 200, 200, 134},  // 134.0
      {300, 50, 0, 1, 1},                                       // 0 counts as 1; 50 / 300 rounds to 0, then 1
      {100, 50, 0x80000000u, 1, 1},                             // negative as a signed number
      {100, 3, 10, 10, 1},          {2560, 1440, 1000, 1000, 563},  // 562.5 rounds away from zero
  };
  for (const Case& c : cases) {
    const auto bgrx = gradient_bgrx(c.width, c.height);
    const auto capture = encode_jpeg(bgrx_view(bgrx, c.width, c.height), c.max_width, 85);
    ASSERT_TRUE(capture.has_value()) << capture.error();
    EXPECT_EQ(capture->width, c.encoded_width) << c.width << "x" << c.height;
    EXPECT_EQ(capture->height, c.encoded_height) << c.width << "x" << c.height;
    const JpegHeader header = read_header(capture->bytes);
    EXPECT_EQ(header.width, c.encoded_width);
    EXPECT_EQ(header.height, c.encoded_height);
  }
}

TEST(EncodeJpeg, GivesTheSameBytesFromRgbAndFromBgrx) {
  const std::uint32_t width = 301, height = 157;
  const auto bgrx = gradient_bgrx(width, height);
  for (const std::optional<std::uint32_t> max_width :
       {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{120}}) {
    const auto from_bgrx = encode_jpeg(bgrx_view(bgrx, width, height), max_width, 85);
    const auto from_rgb = encode_jpeg(rgb_of(bgrx, width, height), max_width, 85);
    ASSERT_TRUE(from_bgrx.has_value()) << from_bgrx.error();
    ASSERT_TRUE(from_rgb.has_value()) << from_rgb.error();
    EXPECT_EQ(from_bgrx->bytes, from_rgb->bytes);
    EXPECT_EQ(from_bgrx->width, from_rgb->width);
  }
}

TEST(EncodeJpeg, WritesIntoTheBufferItIsGiven) {
  const auto bgrx = gradient_bgrx(200, 100);
  const auto fresh = encode_jpeg(bgrx_view(bgrx, 200, 100), std::nullopt, 85);
  ASSERT_TRUE(fresh.has_value()) << fresh.error();
  std::vector<std::uint8_t> reused(1 << 20, 0xee);
  const std::uint8_t* data = reused.data();
  const auto again = encode_jpeg(bgrx_view(bgrx, 200, 100), std::nullopt, 85, std::move(reused));
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(again->bytes.data(), data);
  EXPECT_EQ(again->bytes, fresh->bytes);
}

TEST(EncodeJpeg, GrowsASmallBufferAsNeeded) {
  const auto bgrx = gradient_bgrx(200, 100);
  const auto fresh = encode_jpeg(bgrx_view(bgrx, 200, 100), std::nullopt, 100);
  const auto grown = encode_jpeg(bgrx_view(bgrx, 200, 100), std::nullopt, 100, std::vector<std::uint8_t>(1));
  ASSERT_TRUE(grown.has_value()) << grown.error();
  EXPECT_EQ(grown->bytes, fresh->bytes);
}

TEST(EncodeJpeg, DecodesLikeOneCompressionOfTheWholeImageWhenEncodedInStrips) {
  const std::uint32_t width = 1920, height = 1080;
  const auto bgrx = gradient_bgrx(width, height);
  const auto capture = encode_jpeg(bgrx_view(bgrx, width, height), std::nullopt, 85);
  ASSERT_TRUE(capture.has_value()) << capture.error();
  std::vector<std::uint8_t> whole;
  ASSERT_TRUE(compress_jpeg(bgrx_view(bgrx, width, height), 85, whole).has_value());
  const testing::DecodedJpeg decoded = testing::decode_jpeg(capture->bytes);
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.height, height);
  EXPECT_TRUE(decoded.rgb == testing::decode_jpeg(whole).rgb);
}

TEST(EncodeJpeg, ReportsLibjpegsOwnDescriptionOfAFailure) {
  const std::vector<std::uint8_t> wide(70000 * 4);
  struct Case {
    ImageView image;
    std::string error;
  };
  const Case cases[] = {
      {{wide.data(), 0, 1, PixelLayout::bgrx}, "Empty JPEG image (DNL not supported)"},
      {{wide.data(), 70000, 1, PixelLayout::bgrx}, "Maximum supported image dimension is 65500 pixels"},
  };
  for (const Case& c : cases) {
    const auto capture = encode_jpeg(c.image, std::nullopt, 85);
    ASSERT_FALSE(capture.has_value());
    EXPECT_EQ(capture.error(), c.error);
  }
}

}  // namespace
}  // namespace sh

#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image/image_view.h"
#include "capture/image/row_range.h"
#include "support/reference_jpeg.h"

namespace sh::testing {

// A BGRX picture whose every strip differs from the others, drawn from `seed`.
struct Picture {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  Picture(std::uint32_t w, std::uint32_t h, std::uint32_t seed = 1)
      : pixels(std::size_t{w} * h * 4), width(w), height(h) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      pixels[i] = static_cast<std::uint8_t>(i / 4 % w + i / 4 / w * 3 + (seed >> 29));
    }
  }
  ImageView view() const { return {pixels.data(), width, height, PixelLayout::bgrx}; }
  void paint(std::uint32_t x, std::uint32_t y, std::uint8_t value) {
    for (std::size_t c = 0; c < 3; ++c) pixels[(std::size_t{y} * width + x) * 4 + c] = value;
  }
  void paint_rows(RowRange rows, std::uint8_t value) {
    for (std::uint32_t y = rows.first; y < rows.end; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) paint(x, y, value);
    }
  }
};

inline std::vector<std::uint8_t> decode_base64(std::string_view text) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<std::uint32_t>(kAlphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// A decoded JPEG: RGB rows top-down.
struct DecodedJpeg {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;

  // The colour at (x, y) as 0xRRGGBB.
  std::uint32_t rgb_at(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = (std::size_t{y} * width + x) * 3;
    return std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
  }
};

inline DecodedJpeg decode_jpeg(const std::vector<std::uint8_t>& jpeg) {
  jpeg_decompress_struct codec{};
  jpeg_error_mgr errors{};
  codec.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&codec);
  jpeg_mem_src(&codec, jpeg.data(), jpeg.size());
  jpeg_read_header(&codec, TRUE);
  codec.out_color_space = JCS_RGB;
  jpeg_start_decompress(&codec);
  DecodedJpeg image{codec.output_width, codec.output_height,
                    std::vector<std::uint8_t>(std::size_t{codec.output_width} * codec.output_height * 3)};
  while (codec.output_scanline < codec.output_height) {
    JSAMPROW row = image.rgb.data() + std::size_t{codec.output_scanline} * codec.output_width * 3;
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  jpeg_destroy_decompress(&codec);
  return image;
}

// One libjpeg compression of a width x height BGRX image, sampled 1 x 1 at `quality`, with a
// restart marker after every `restart_interval` blocks (none when 0).
inline std::vector<std::uint8_t> compress_with_restarts(const std::vector<std::uint8_t>& bgrx,
                                                        std::uint32_t width, std::uint32_t height,
                                                        int quality, unsigned restart_interval) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  compress_bgrx_with_libjpeg(bgrx.data(), width, height, quality, restart_interval, buffer, size);
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

inline DecodedJpeg decode_jpeg_base64(std::string_view base64) {
  return decode_jpeg(decode_base64(base64));
}

// Whether two 0xRRGGBB colours differ by at most `tolerance` in every channel (JPEG is lossy).
inline bool near_colour(std::uint32_t actual, std::uint32_t expected, int tolerance = 12) {
  for (const int shift : {0, 8, 16}) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}

}  // namespace sh::testing

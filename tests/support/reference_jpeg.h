#pragma once

#include <jpeglib.h>

#include <cstddef>
#include <cstdint>

namespace sh::testing {

// One plain libjpeg-turbo compression of a width x height BGRX image, sampled 1 x 1 at `quality`,
// with a restart marker after every `restart_interval` blocks (none when 0): what the tests
// compare the encoders with and the benchmarks time them against. The JPEG goes to `buffer`
// (jpeg_mem_dest: reused while large enough, else replaced with malloc) and `size`; the caller
// frees the buffer.
inline void compress_bgrx_with_libjpeg(const std::uint8_t* bgrx, std::uint32_t width, std::uint32_t height,
                                       int quality, unsigned restart_interval, unsigned char*& buffer,
                                       unsigned long& size) {
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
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
    JSAMPROW row = const_cast<JSAMPROW>(bgrx + std::size_t{codec.next_scanline} * width * 4);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
}

}  // namespace sh::testing

#include "capture/image/libjpeg_compress.h"

// jpeglib.h uses FILE and size_t without including their headers.
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <new>

namespace sh {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it keeps the
// message and jumps back to the setjmp in compress_image.
struct JumpingErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void keep_message_and_jump(j_common_ptr codec) {
  auto* errors = reinterpret_cast<JumpingErrors*>(codec->err);
  errors->base.format_message(codec, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are not shown: the program writes nothing but fatal start-up errors.
void drop_message(j_common_ptr) {}

// Writes the JPEG into a vector, reusing its capacity and doubling it when libjpeg runs out.
struct VectorDestination {
  jpeg_destination_mgr base;
  std::vector<std::uint8_t>* bytes;
  std::size_t initial_size;
};

VectorDestination& destination_of(j_compress_ptr codec) {
  return *reinterpret_cast<VectorDestination*>(codec->dest);
}

void start_writing(j_compress_ptr codec) {
  VectorDestination& destination = destination_of(codec);
  std::vector<std::uint8_t>& bytes = *destination.bytes;
  bool grown = true;
  // Only the first guess is cleared, not the whole of a buffer kept from a larger image.
  try {
    bytes.resize(destination.initial_size);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) ERREXIT(codec, JERR_OUT_OF_MEMORY);
  destination.base.next_output_byte = bytes.data();
  destination.base.free_in_buffer = bytes.size();
}

boolean grow_output(j_compress_ptr codec) {
  VectorDestination& destination = destination_of(codec);
  std::vector<std::uint8_t>& bytes = *destination.bytes;
  const std::size_t used = bytes.size();
  bool grown = true;
  try {
    bytes.resize(used * 2);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) ERREXIT(codec, JERR_OUT_OF_MEMORY);
  destination.base.next_output_byte = bytes.data() + used;
  destination.base.free_in_buffer = bytes.size() - used;
  return TRUE;
}

void finish_writing(j_compress_ptr codec) {
  VectorDestination& destination = destination_of(codec);
  destination.bytes->resize(destination.bytes->size() - destination.base.free_in_buffer);
}

// Owns the libjpeg compressor for one encoding into `output`.
struct Compression {
  jpeg_compress_struct codec{};
  JumpingErrors errors{};
  VectorDestination destination{};
  bool created = false;

  Compression(std::vector<std::uint8_t>& output, std::size_t initial_size) {
    codec.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = keep_message_and_jump;
    errors.base.output_message = drop_message;
    destination.base.init_destination = start_writing;
    destination.base.empty_output_buffer = grow_output;
    destination.base.term_destination = finish_writing;
    destination.bytes = &output;
    destination.initial_size = initial_size;
  }
  Compression(const Compression&) = delete;
  Compression& operator=(const Compression&) = delete;
  ~Compression() {
    if (created) jpeg_destroy_compress(&codec);
  }
};

// Runs libjpeg from creation to the last marker; false when it failed (errors.message says why).
// Holds no object with a destructor, since a libjpeg error leaves it by longjmp.
bool compress_image(Compression& compression, const ImageView& image, int quality,
                    std::uint16_t restart_interval) {
  jpeg_compress_struct& codec = compression.codec;
  if (setjmp(compression.errors.jump) != 0) return false;
  jpeg_create_compress(&codec);
  compression.created = true;
  codec.dest = &compression.destination.base;
  codec.image_width = image.width;
  codec.image_height = image.height;
  codec.input_components = static_cast<int>(bytes_per_pixel(image.layout));
  codec.in_color_space = image.layout == PixelLayout::rgb ? JCS_RGB : JCS_EXT_BGRX;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  for (int component = 0; component < codec.num_components; ++component) {
    codec.comp_info[component].h_samp_factor = 1;
    codec.comp_info[component].v_samp_factor = 1;
  }
  codec.restart_interval = restart_interval;
  jpeg_start_compress(&codec, TRUE);
  const std::size_t row_bytes = std::size_t{image.width} * static_cast<std::size_t>(codec.input_components);
  constexpr JDIMENSION kRowsPerCall = 32;
  JSAMPROW rows[kRowsPerCall];
  while (codec.next_scanline < codec.image_height) {
    const JDIMENSION count = std::min(kRowsPerCall, codec.image_height - codec.next_scanline);
    for (JDIMENSION i = 0; i < count; ++i) {
      rows[i] = const_cast<JSAMPROW>(image.pixels + (std::size_t{codec.next_scanline} + i) * row_bytes);
    }
    jpeg_write_scanlines(&codec, rows, count);
  }
  jpeg_finish_compress(&codec);
  return true;
}

}  // namespace

int libjpeg_quality(std::uint8_t quality) {
  return std::clamp<int>(quality, 1, 100);
}

std::expected<void, std::string> compress_jpeg(const ImageView& image, int quality,
                                               std::vector<std::uint8_t>& output,
                                               std::uint16_t restart_interval) {
  output.clear();
  // Half a byte per pixel holds most screens at usual qualities; the buffer doubles when not.
  Compression compression(output, std::size_t{image.width} * image.height / 2 + 4096);
  if (!compress_image(compression, image, quality, restart_interval))
    return std::unexpected(std::string(compression.errors.message));
  return {};
}

}  // namespace sh

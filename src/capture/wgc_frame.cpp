#include "capture/wgc_frame.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/error_text.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

// Padded rows are copied in groups of at least this many bytes per task.
constexpr std::size_t kMinBytesPerTask = 256 * 1024;

std::string describe(const os::GraphicsCaptureError& error) {
  const std::string text = os_error_text(error.error);
  return error.call.empty() ? text : error.call + ": " + text;
}

std::string_view format_name(os::CapturePixelFormat format) {
  switch (format) {
    case os::CapturePixelFormat::rgba16f:
      return "Rgba16F";
    case os::CapturePixelFormat::rgba8:
      return "Rgba8";
    case os::CapturePixelFormat::bgra8:
      break;
  }
  return "Bgra8";
}

// The mapped rows without their padding, in a buffer of their own: the mapping ends with the
// callback, the frame lives on in the slots.
std::vector<std::uint8_t> unpadded_pixels(const os::MappedFrame& mapped) {
  const std::size_t row_bytes = std::size_t{mapped.width} * 4;
  const std::size_t size = row_bytes * mapped.height;
  if (mapped.row_pitch == row_bytes) return {mapped.data, mapped.data + size};
  std::vector<std::uint8_t> pixels(size);
  parallel_rows(
      mapped.height,
      [&](std::size_t row) {
        std::memcpy(pixels.data() + row * row_bytes, mapped.data + row * mapped.row_pitch, row_bytes);
      },
      std::max<std::size_t>(1, kMinBytesPerTask / (row_bytes + 1)));
  return pixels;
}

}  // namespace

std::expected<void, std::string> on_wgc_frame(os::ArrivedFrame& frame, WgcFrameSlots& slots) {
  auto mapped = frame.map();
  if (!mapped) return std::unexpected("Failed to map WGC frame buffer: " + describe(mapped.error()));
  const os::CapturePixelFormat format = frame.pixel_format();
  if (format != os::CapturePixelFormat::bgra8)
    return std::unexpected("Unsupported WGC color format " + std::string(format_name(format)) +
                           "; expected Bgra8");
  auto fitted = fit_frame(unpadded_pixels(*mapped), mapped->width, mapped->height, slots.label(),
                          slots.max_width(), "WGC frame");
  if (!fitted) return std::unexpected(std::move(fitted.error()));
  slots.store(std::make_shared<BgraFrame>(std::move(*fitted)));
  return {};
}

}  // namespace sh

#include "capture/wgc_frame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "capture/failed_call_text.h"
#include "capture/row_copy.h"

namespace sh {
namespace {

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

}  // namespace

std::expected<void, std::string> on_wgc_frame(os::ArrivedFrame& frame, WgcFrameSlots& slots) {
  const os::CapturePixelFormat format = frame.pixel_format();
  if (format != os::CapturePixelFormat::bgra8)
    return std::unexpected("Unsupported WGC color format " + std::string(format_name(format)) +
                           "; expected Bgra8");
  // Only the box that both the content and the texture cover holds the target's pixels.
  const auto kept = frame.keep(std::min(frame.width(), frame.content_width()),
                               std::min(frame.height(), frame.content_height()));
  if (!kept) return std::unexpected("Failed to keep WGC frame: " + failed_call_text(kept.error()));
  slots.note_arrival();
  return {};
}

std::expected<BgraFrame, std::string> read_wgc_frame(os::CaptureSession& session, std::string label,
                                                     std::optional<std::uint32_t> max_width,
                                                     std::string_view subject) {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Only the copy happens while mapped: arriving frames wait for the mapping to end.
  const auto read = session.read_kept([&](const os::MappedFrame& mapped) {
    pixels = unpadded_pixels(mapped);
    width = mapped.width;
    height = mapped.height;
  });
  if (!read) return std::unexpected("Failed to map WGC frame buffer: " + failed_call_text(read.error()));
  return fit_frame(std::move(pixels), width, height, std::move(label), max_width, subject);
}

}  // namespace sh

#include "capture/wgc_frame.h"

#include <algorithm>
#include <memory>
#include <utility>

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
  auto mapped = frame.map();
  if (!mapped) return std::unexpected("Failed to map WGC frame buffer: " + failed_call_text(mapped.error()));
  const os::CapturePixelFormat format = frame.pixel_format();
  if (format != os::CapturePixelFormat::bgra8)
    return std::unexpected("Unsupported WGC color format " + std::string(format_name(format)) +
                           "; expected Bgra8");
  // Only the box that both the content and the texture cover holds the target's pixels.
  os::MappedFrame content = *mapped;
  content.width = std::min(content.width, frame.content_width());
  content.height = std::min(content.height, frame.content_height());
  auto fitted = fit_frame(unpadded_pixels(content), content.width, content.height, slots.label(),
                          slots.max_width(), "WGC frame");
  if (!fitted) return std::unexpected(std::move(fitted.error()));
  slots.store(std::make_shared<BgraFrame>(std::move(*fitted)));
  return {};
}

}  // namespace sh

#include "capture/capture_endpoints.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "capture/capture_frames.h"
#include "capture/desktop_composition.h"
#include "capture/gdi_capture.h"
#include "capture/image/jpeg_encoder.h"
#include "capture/own_window_mask.h"
#include "desktop/monitor_enumeration.h"
#include "desktop/window_lookup.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

constexpr std::uint8_t kEndpointQuality = 85;
constexpr std::string_view kScreenLabel = "desktop_jpeg_native";

// The frame as a reply; `image_failure` when its pixels do not make an image.
ImageReplyResult encode_frame(const BgraFrame& frame, CaptureArea area,
                              std::optional<std::uint32_t> max_width, std::uint8_t quality,
                              std::string_view image_failure) {
  const auto image = bgra_image_view(frame.width, frame.height, frame.pixels);
  if (!image) return std::unexpected(std::string(image_failure));
  // The JPEG of the thread's last capture lends its buffer to the next: fresh memory for every
  // image would cost a page fault per 4 KiB written.
  thread_local std::vector<std::uint8_t> kept_jpeg;
  auto encoded = encode_jpeg(*image, max_width, quality, std::move(kept_jpeg));
  if (!encoded) return std::unexpected(std::move(encoded.error()));
  ImageReply reply = image_reply(*encoded, area);
  kept_jpeg = std::move(encoded->bytes);
  return reply;
}

void add_desktop_members(ImageReply& reply) {
  reply.members["windowId"] = nullptr;
  reply.members["processId"] = 0;
  reply.members["title"] = nullptr;
}

ImageReplyResult composed_desktop_jpeg(const std::vector<MonitorEntry>& monitors, const BgraFrame& frame,
                                       std::uint8_t quality) {
  const auto left =
      std::ranges::min(monitors, {}, [](const MonitorEntry& m) { return m.bounds.left; }).bounds.left;
  const auto top =
      std::ranges::min(monitors, {}, [](const MonitorEntry& m) { return m.bounds.top; }).bounds.top;
  const CaptureArea area{"desktop", frame.label, left, top, frame.width, frame.height};
  return encode_frame(frame, area, std::nullopt, quality, "Failed to construct DXGI/WGC desktop image");
}

ImageReplyResult gdi_desktop_jpeg(CaptureSources& sources, std::optional<std::uint32_t> max_width,
                                  std::uint8_t quality, std::string_view label) {
  auto screen = capture_virtual_screen_gdi(sources.platform.displays, sources.platform.screen_copy);
  if (!screen) return std::unexpected(std::move(screen.error()));
  const Region& region = screen->region;
  const auto width = static_cast<std::uint32_t>(region.width);
  const auto height = static_cast<std::uint32_t>(region.height);
  mask_own_windows(sources.platform.windowing, sources.platform.process, region.x, region.y, width, height,
                   screen->pixels);
  const BgraFrame frame{std::move(screen->pixels), width, height, std::string(label)};
  const CaptureArea area{"desktop", label, region.x, region.y, width, height};
  return encode_frame(frame, area, max_width, quality, "Failed to construct native desktop image");
}

// The composed desktop when the monitors are listed and composed, else the GDI copy (the
// composition's error is dropped).
ImageReplyResult composed_or_gdi_desktop_jpeg(CaptureSources& sources, std::optional<std::uint32_t> max_width,
                                              std::uint8_t quality, std::string_view label) {
  if (const auto monitors = enumerate_monitors(sources.platform.displays)) {
    if (const auto frame = compose_desktop_frame(sources, *monitors, max_width))
      return composed_desktop_jpeg(*monitors, **frame, quality);
  }
  return gdi_desktop_jpeg(sources, max_width, quality, label);
}

}  // namespace

ImageReplyResult capture_desktop_jpeg(CaptureSources& sources, std::optional<std::uint32_t> max_width,
                                      std::uint8_t quality, std::string_view label) {
  auto reply = composed_or_gdi_desktop_jpeg(sources, max_width, quality, label);
  if (reply) add_desktop_members(*reply);
  return reply;
}

ImageReplyResult capture_screen(CaptureSources& sources) {
  return capture_desktop_jpeg(sources, std::nullopt, kEndpointQuality, kScreenLabel);
}

ImageReplyResult capture_monitor(CaptureSources& sources, const std::optional<std::string>& monitor_id) {
  const auto found = find_monitor(sources.platform.displays, monitor_id);
  if (!found) return std::unexpected(found.error());
  if (!*found || (*found)->bounds.width() <= 0 || (*found)->bounds.height() <= 0)
    return capture_screen(sources);
  const MonitorEntry& monitor = **found;
  const auto frame = capture_monitor_frame(sources, monitor.id, std::nullopt);
  if (!frame) return std::unexpected(frame.error());
  const CaptureArea area{"monitor",          (*frame)->label, monitor.bounds.left,
                         monitor.bounds.top, (*frame)->width, (*frame)->height};
  auto reply =
      encode_frame(**frame, area, std::nullopt, kEndpointQuality, "Failed to construct native monitor image");
  if (!reply) return reply;
  const nlohmann::json device = monitor.device_name ? nlohmann::json(*monitor.device_name) : nlohmann::json();
  reply->members["monitorId"] = monitor.id;
  reply->members["deviceName"] = device;
  reply->members["title"] = device;
  return reply;
}

ImageReplyResult capture_window(CaptureSources& sources, const std::optional<std::string>& window_id,
                                const std::optional<std::string>& title_query) {
  const auto found = find_window(sources.platform.windowing, window_id, title_query);
  if (!found) return std::unexpected(found.error());
  if (!*found || (*found)->bounds.width() <= 0 || (*found)->bounds.height() <= 0)
    return capture_screen(sources);
  const WindowEntry& window = **found;
  const std::string id = handle_id(window.handle);
  const auto frame = capture_window_frame(sources, id, std::nullopt, std::nullopt);
  if (!frame) return std::unexpected(frame.error());
  const CaptureArea area{"window",          (*frame)->label, window.bounds.left,
                         window.bounds.top, (*frame)->width, (*frame)->height};
  auto reply =
      encode_frame(**frame, area, std::nullopt, kEndpointQuality, "Failed to construct native window image");
  if (!reply) return reply;
  const auto title = read_window_title(sources.platform.windowing, window.handle);
  reply->members["windowId"] = id;
  reply->members["processId"] = window.process_id;
  reply->members["title"] = title ? nlohmann::json(*title) : nlohmann::json();
  return reply;
}

}  // namespace sh

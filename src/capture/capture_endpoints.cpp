#include "capture/capture_endpoints.h"

#include <utility>
#include <vector>

#include "capture/capture_fallback.h"
#include "capture/desktop_frame.h"
#include "capture/image/jpeg_encoder.h"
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

}  // namespace

ImageReplyResult capture_desktop_jpeg(CaptureSources& sources, std::optional<std::uint32_t> max_width,
                                      std::uint8_t quality, std::string_view label) {
  const auto desktop = capture_desktop_frame(sources, max_width, label);
  if (!desktop) return std::unexpected(desktop.error());
  const BgraFrame& frame = *desktop->frame;
  const CaptureArea area{"desktop",         frame.label, desktop->corner.x,
                         desktop->corner.y, frame.width, frame.height};
  auto reply =
      desktop->composed
          ? encode_frame(frame, area, std::nullopt, quality, "Failed to construct DXGI/WGC desktop image")
          : encode_frame(frame, area, max_width, quality, "Failed to construct native desktop image");
  if (reply) add_desktop_members(*reply);
  return reply;
}

ImageReplyResult capture_screen(CaptureSources& sources) {
  return capture_desktop_jpeg(sources, std::nullopt, kEndpointQuality, kScreenLabel);
}

ImageReplyResult capture_monitor(CaptureSources& sources, const std::optional<std::string>& monitor_id) {
  const auto found = find_monitor(sources.platform.displays, monitor_id);
  if (!found) return std::unexpected(found.error());
  if (!*found || (*found)->bounds.empty()) return capture_screen(sources);
  const MonitorEntry& monitor = **found;
  const auto frame = capture_monitor_frame(sources, monitor);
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
  if (!*found || (*found)->bounds.empty()) return capture_screen(sources);
  const WindowEntry& window = **found;
  const auto frame = capture_window_frame(sources, window);
  if (!frame) return std::unexpected(frame.error());
  const CaptureArea area{"window",          (*frame)->label, window.bounds.left,
                         window.bounds.top, (*frame)->width, (*frame)->height};
  auto reply =
      encode_frame(**frame, area, std::nullopt, kEndpointQuality, "Failed to construct native window image");
  if (!reply) return reply;
  const auto title = read_window_title(sources.platform.windowing, window.handle);
  reply->members["windowId"] = handle_id(window.handle);
  reply->members["processId"] = window.process_id;
  reply->members["title"] = title ? nlohmann::json(*title) : nlohmann::json();
  return reply;
}

}  // namespace sh

#include "capture/capture_endpoints.h"

#include <utility>

#include "capture/capture_fallback.h"
#include "capture/desktop_frame.h"
#include "desktop/monitor_enumeration.h"
#include "desktop/window_lookup.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

constexpr std::uint8_t kEndpointQuality = 85;

}  // namespace

ImageReply capture_desktop_image(CaptureSources& sources, DesktopImage which,
                                 std::optional<std::uint32_t> max_width, std::uint8_t quality,
                                 std::string_view gdi_label) {
  const auto desktop = capture_desktop_frame(sources, gdi_label);
  if (!desktop) return std::unexpected(desktop.error());
  return sources.kept.with_desktop(which, [&](KeptImage& kept) {
    if (desktop->composed)
      return kept.encode(desktop->frame, FrameFit{max_width, "desktop frame"}, desktop->corner,
                         DesktopTarget{},
                         {std::nullopt, quality, "Failed to construct DXGI/WGC desktop image"});
    return kept.encode(desktop->frame, std::nullopt, desktop->corner, DesktopTarget{},
                       {max_width, quality, "Failed to construct native desktop image"});
  });
}

ImageReply capture_screen(CaptureSources& sources) {
  return capture_desktop_image(sources, DesktopImage::screen, std::nullopt, kEndpointQuality,
                               "desktop_jpeg_native");
}

ImageReply capture_monitor(CaptureSources& sources, const std::optional<std::string>& monitor_id) {
  const auto found = find_monitor(sources.platform.displays, monitor_id);
  if (!found) return std::unexpected(found.error());
  if (!*found || (*found)->bounds.empty()) return capture_screen(sources);
  const MonitorEntry& monitor = **found;
  const auto frame = capture_monitor_frame(sources, monitor);
  if (!frame) return std::unexpected(frame.error());
  return sources.kept.with_monitor(monitor, [&](KeptImage& kept) {
    return kept.encode(*frame, std::nullopt, {monitor.bounds.left, monitor.bounds.top},
                       MonitorTarget{monitor.id, monitor.device_name},
                       {std::nullopt, kEndpointQuality, "Failed to construct native monitor image"});
  });
}

ImageReply capture_window(CaptureSources& sources, const std::optional<std::string>& window_id,
                          const std::optional<std::string>& title_query) {
  const auto found = find_window(sources.platform.windowing, window_id, title_query);
  if (!found) return std::unexpected(found.error());
  if (!*found || (*found)->bounds.empty()) return capture_screen(sources);
  const WindowEntry& window = **found;
  const auto frame = capture_window_frame(sources, window);
  if (!frame) return std::unexpected(frame.error());
  const std::string id = handle_id(window.handle);
  WindowTarget target{id, window.process_id, read_window_title(sources.platform.windowing, window.handle)};
  return sources.kept.with_window(id, [&](KeptImage& kept) {
    return kept.encode(*frame, std::nullopt, {window.bounds.left, window.bounds.top}, std::move(target),
                       {std::nullopt, kEndpointQuality, "Failed to construct native window image"});
  });
}

}  // namespace sh

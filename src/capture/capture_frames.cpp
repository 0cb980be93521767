#include "capture/capture_frames.h"

#include <utility>

#include "capture/desktop_composition.h"
#include "capture/gdi_capture.h"
#include "capture/monitor_backend.h"
#include "capture/own_window_mask.h"
#include "desktop/monitor_enumeration.h"
#include "desktop/window_lookup.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

// The rectangle as a capture region; none when it is empty.
std::optional<Region> capture_region(const Rect& rect) {
  if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
  return Region{rect.left, rect.top, static_cast<std::int32_t>(rect.width()),
                static_cast<std::int32_t>(rect.height())};
}

bool is_wgc_no_frame_yet(MonitorBackend backend, const std::string& error) {
  return backend == MonitorBackend::wgc && error.find("WGC") != std::string::npos &&
         error.find("did not yield a frame yet") != std::string::npos;
}

}  // namespace

std::expected<SharedFrame, std::string> capture_desktop_frame(CaptureSources& sources,
                                                              std::optional<std::uint32_t> max_width) {
  if (const auto monitors = enumerate_monitors(sources.platform.displays)) {
    if (auto frame = compose_desktop_frame(sources, *monitors, max_width)) return frame;
  }
  auto screen = capture_virtual_screen_gdi(sources.platform.displays, sources.platform.screen_copy);
  if (!screen) return std::unexpected(std::move(screen.error()));
  const auto width = static_cast<std::uint32_t>(screen->region.width);
  const auto height = static_cast<std::uint32_t>(screen->region.height);
  mask_own_windows(sources.platform.windowing, sources.platform.process, screen->region.x, screen->region.y,
                   width, height, screen->pixels);
  return shared_frame(fit_frame(std::move(screen->pixels), width, height, "desktop_gdi_virtual_screen",
                                max_width, "desktop frame"));
}

std::expected<SharedFrame, std::string> capture_monitor_frame(CaptureSources& sources,
                                                              const std::optional<std::string>& monitor_id,
                                                              std::optional<std::uint32_t> max_width) {
  const auto found = find_monitor(sources.platform.displays, monitor_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return capture_desktop_frame(sources, max_width);
  const MonitorEntry& monitor = **found;
  std::string records;
  for (const MonitorBackend backend : monitor_backend_order(sources.platform.process)) {
    auto frame = capture_monitor_backend(sources.dxgi, sources.wgc, monitor, backend);
    if (frame) {
      SharedFrame captured = std::move(*frame);
      if (env_flag_enabled(sources.platform.process, u"MIROVALE_REMOTE_VIDEO_MASK_SELF_WINDOWS"))
        captured = mask_own_windows(sources.platform.windowing, sources.platform.process, monitor.bounds.left,
                                    monitor.bounds.top, std::move(captured));
      return fit_frame(std::move(captured), max_width, "monitor frame");
    }
    if (is_wgc_no_frame_yet(backend, frame.error())) return std::unexpected(std::move(frame.error()));
    records += "_" + failure_record(backend, frame.error());
  }
  const auto region = capture_region(monitor.bounds);
  if (!region) return capture_desktop_frame(sources, max_width);
  auto pixels = capture_gdi_region(sources.platform.screen_copy, *region);
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  const auto width = static_cast<std::uint32_t>(region->width);
  const auto height = static_cast<std::uint32_t>(region->height);
  mask_own_windows(sources.platform.windowing, sources.platform.process, region->x, region->y, width, height,
                   *pixels);
  return shared_frame(fit_frame(std::move(*pixels), width, height, "monitor_gdi_region" + records, max_width,
                                "monitor frame"));
}

std::expected<SharedFrame, std::string> capture_window_frame(CaptureSources& sources,
                                                             const std::optional<std::string>& window_id,
                                                             const std::optional<std::string>& title_query,
                                                             std::optional<std::uint32_t> max_width) {
  const auto found = find_window(sources.platform.windowing, window_id, title_query);
  if (!found) return std::unexpected(found.error());
  if (!*found) return capture_desktop_frame(sources, max_width);
  const WindowEntry& window = **found;
  if (auto frame = sources.wgc.capture_window_wgc(window, handle_id(window.handle), max_width))
    return shared_frame(std::move(frame));
  const auto region = capture_region(window.bounds);
  if (!region) return capture_desktop_frame(sources, max_width);
  auto pixels = capture_gdi_region(sources.platform.screen_copy, *region);
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  return shared_frame(fit_frame(std::move(*pixels), static_cast<std::uint32_t>(region->width),
                                static_cast<std::uint32_t>(region->height), "window_gdi_region", max_width,
                                "window frame"));
}

}  // namespace sh

#include "capture/desktop_frame.h"

#include <memory>
#include <utility>

#include "capture/desktop_composition.h"
#include "capture/gdi_capture.h"
#include "capture/own_window_mask.h"
#include "desktop/monitor_enumeration.h"

namespace sh {

std::expected<DesktopFrame, std::string> capture_desktop_frame(CaptureSources& sources,
                                                               std::string_view gdi_label) {
  os::Platform& platform = sources.platform;
  if (const auto monitors = enumerate_monitors(platform.displays)) {
    if (auto composed = compose_desktop_frame(sources, *monitors)) return composed;
  }
  auto copy = capture_virtual_screen_gdi(platform.displays, platform.screen_copy, std::string(gdi_label));
  if (!copy) return std::unexpected(std::move(copy.error()));
  mask_own_windows(platform.windowing, platform.process, copy->area, copy->frame.pixels);
  return DesktopFrame{
      std::make_shared<const BgraFrame>(std::move(copy->frame)), {copy->area.x, copy->area.y}, false};
}

}  // namespace sh

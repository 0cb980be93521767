#include "helper/state/helper_state.h"

#include "preview/preview_capture.h"

namespace sh {

HelperState::HelperState(os::Platform& platform)
    : dxgi(platform.duplication),
      wgc(platform.graphics_capture, platform.clock),
      capture{platform, dxgi, wgc},
      preview(platform.clock, [this](std::int32_t max_width, std::int32_t quality) {
        return capture_preview_desktop(capture, max_width, quality);
      }) {}

}  // namespace sh

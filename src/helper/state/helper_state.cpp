#include "helper/state/helper_state.h"

#include "helper/state/connection_caps.h"
#include "preview/preview_capture.h"

namespace sh {

HelperState::HelperState(os::Platform& platform)
    : dxgi(platform.duplication),
      wgc(platform.graphics_capture, platform.clock),
      capture{platform, dxgi, wgc, kept},
      preview(platform.clock,
              [this](std::int32_t max_width, std::int32_t quality) {
                return capture_preview_desktop(capture, max_width, quality);
              }),
      paste(platform.clipboard, platform.clock),
      preview_streams(preview, connection_caps(platform.process.open_handle_limit()).preview_streams) {}

}  // namespace sh

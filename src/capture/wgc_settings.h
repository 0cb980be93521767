#pragma once

#include <chrono>
#include <optional>

#include "os/graphics_capture.h"

namespace sh {

// Whether Windows Graphics Capture can run here: the universal API contract 8 is present and
// GraphicsCaptureSession::IsSupported holds; a failing query counts as unsupported.
bool wgc_capture_supported(os::GraphicsCapture& capture);

// Each setting applies only where capture is supported and the platform has the session
// property; a failing property query leaves the platform's default (none).
std::optional<bool> wgc_cursor_setting(os::GraphicsCapture& capture, bool supported);  // cursor off
std::optional<bool> wgc_border_setting(os::GraphicsCapture& capture, bool supported);  // border off
std::optional<std::chrono::milliseconds> wgc_min_update_interval(os::GraphicsCapture& capture,
                                                                 bool supported);  // 8 ms

// The settings of a new session for `kind`: the three above, and secondary windows included for
// window sessions where the platform offers it. Monitor sessions leave that at the default.
os::CaptureSessionSettings wgc_session_settings(os::GraphicsCapture& capture, os::CaptureTarget::Kind kind,
                                                bool supported);

}  // namespace sh

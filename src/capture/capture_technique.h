#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/process.h"

namespace sh {

// The techniques that capture a monitor or a window before GDI does.
enum class CaptureTechnique { monitor_wgc, monitor_dxgi, window_wgc };

// "monitor_wgc", "monitor_dxgi" or "window_wgc": the technique's label, in a frame it captured and
// in failure records.
std::string_view technique_label(CaptureTechnique technique);

// What a technique's session says when it has started but not delivered a frame yet: "DXGI
// duplication did not yield a frame yet", "WGC monitor capture did not yield a frame yet" or "WGC
// window capture did not yield a frame yet". The phrase alone tells such a report apart.
inline constexpr std::string_view kNoFrameYetPhrase = "did not yield a frame yet";
std::string no_frame_yet_text(CaptureTechnique technique);

// The order in which a monitor capture tries the techniques, from the environment as it is now:
// only WGC when MIROVALE_REMOTE_CAPTURE_FORCE_WGC is enabled; DXGI, then WGC, when
// MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND names desktop duplication ("dxgi", "dda",
// "desktop_duplication" or "duplication", trimmed, any ASCII case); else WGC, then DXGI.
std::vector<CaptureTechnique> monitor_technique_order(os::Process& process);

}  // namespace sh

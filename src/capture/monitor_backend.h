#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "capture/dxgi_capture.h"
#include "capture/wgc_capture.h"
#include "os/process.h"

namespace sh {

// The techniques that capture one monitor before GDI does.
enum class MonitorBackend { wgc, dxgi };

// "monitor_wgc" or "monitor_dxgi": the name of the technique in failure records.
std::string_view monitor_backend_label(MonitorBackend backend);

// Whether the environment variable, trimmed and with ASCII letters lower-cased, is "1", "true",
// "yes" or "on". Unset or not valid Unicode is off. Read anew at every call.
bool env_flag_enabled(os::Process& process, std::u16string_view name);

// The order in which a monitor capture tries the techniques, from the environment as it is now:
// only WGC when MIROVALE_REMOTE_CAPTURE_FORCE_WGC is enabled; DXGI, then WGC, when
// MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND names desktop duplication ("dxgi", "dda",
// "desktop_duplication" or "duplication", trimmed, any ASCII case); else WGC, then DXGI.
std::vector<MonitorBackend> monitor_backend_order(os::Process& process);

// One failed attempt as a fall-back label records it: the technique's label, "_", and the
// failure's capture_failure_kind tag.
std::string failure_record(MonitorBackend backend, std::string_view error_text);

// The monitor's frame from one technique's session.
std::expected<SharedFrame, std::string> capture_monitor_backend(DxgiCapture& dxgi, WgcCapture& wgc,
                                                                const MonitorEntry& monitor,
                                                                MonitorBackend backend);

}  // namespace sh

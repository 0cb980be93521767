#include "capture/monitor_backend.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "capture/capture_failure_kind.h"
#include "common/text.h"

namespace sh {
namespace {

// The variable's value, trimmed, with ASCII letters lower-cased; none when absent.
std::optional<std::string> folded_variable(os::Process& process, std::u16string_view name) {
  const auto value = process.environment_variable(name);
  if (!value) return std::nullopt;
  return ascii_lower(trim_unicode_whitespace(utf16_to_utf8_lossy(*value)));
}

bool is_one_of(const std::optional<std::string>& value, std::span<const std::string_view> choices) {
  return value && std::ranges::find(choices, *value) != choices.end();
}

}  // namespace

std::string_view monitor_backend_label(MonitorBackend backend) {
  return backend == MonitorBackend::wgc ? "monitor_wgc" : "monitor_dxgi";
}

bool env_flag_enabled(os::Process& process, std::u16string_view name) {
  static constexpr std::array<std::string_view, 4> kEnabled = {"1", "true", "yes", "on"};
  return is_one_of(folded_variable(process, name), kEnabled);
}

std::vector<MonitorBackend> monitor_backend_order(os::Process& process) {
  static constexpr std::array<std::string_view, 4> kDuplication = {"dxgi", "dda", "desktop_duplication",
                                                                   "duplication"};
  if (env_flag_enabled(process, u"MIROVALE_REMOTE_CAPTURE_FORCE_WGC")) return {MonitorBackend::wgc};
  if (is_one_of(folded_variable(process, u"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND"), kDuplication))
    return {MonitorBackend::dxgi, MonitorBackend::wgc};
  return {MonitorBackend::wgc, MonitorBackend::dxgi};
}

std::string failure_record(MonitorBackend backend, std::string_view error_text) {
  return std::string(monitor_backend_label(backend)) + "_" + capture_failure_kind(error_text);
}

std::expected<SharedFrame, std::string> capture_monitor_backend(DxgiCapture& dxgi, WgcCapture& wgc,
                                                                const MonitorEntry& monitor,
                                                                MonitorBackend backend) {
  if (backend == MonitorBackend::wgc) return shared_frame(wgc.capture_monitor_wgc(monitor));
  return dxgi.capture_monitor_dxgi(monitor);
}

}  // namespace sh

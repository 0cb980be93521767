#include "capture/capture_technique.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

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

std::string_view technique_label(CaptureTechnique technique) {
  switch (technique) {
    case CaptureTechnique::monitor_wgc:
      return "monitor_wgc";
    case CaptureTechnique::monitor_dxgi:
      return "monitor_dxgi";
    case CaptureTechnique::window_wgc:
      break;
  }
  return "window_wgc";
}

std::string no_frame_yet_text(CaptureTechnique technique) {
  const std::string_view source = technique == CaptureTechnique::monitor_dxgi  ? "DXGI duplication"
                                  : technique == CaptureTechnique::monitor_wgc ? "WGC monitor capture"
                                                                               : "WGC window capture";
  return std::string(source) + " " + std::string(kNoFrameYetPhrase);
}

bool env_flag_enabled(os::Process& process, std::u16string_view name) {
  static constexpr std::array<std::string_view, 4> kEnabled = {"1", "true", "yes", "on"};
  return is_one_of(folded_variable(process, name), kEnabled);
}

std::vector<CaptureTechnique> monitor_technique_order(os::Process& process) {
  static constexpr std::array<std::string_view, 4> kDuplication = {"dxgi", "dda", "desktop_duplication",
                                                                   "duplication"};
  using enum CaptureTechnique;
  if (env_flag_enabled(process, u"MIROVALE_REMOTE_CAPTURE_FORCE_WGC")) return {monitor_wgc};
  if (is_one_of(folded_variable(process, u"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND"), kDuplication))
    return {monitor_dxgi, monitor_wgc};
  return {monitor_wgc, monitor_dxgi};
}

}  // namespace sh

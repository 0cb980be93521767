#include "capture/capture_technique.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "common/setting_text.h"

namespace sh {
namespace {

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

std::vector<CaptureTechnique> monitor_technique_order(os::Process& process) {
  static constexpr std::array<std::string_view, 4> kDuplication = {"dxgi", "dda", "desktop_duplication",
                                                                   "duplication"};
  using enum CaptureTechnique;
  if (setting_enabled(process.environment_variable(u"MIROVALE_REMOTE_CAPTURE_FORCE_WGC")))
    return {monitor_wgc};
  if (is_one_of(folded_setting(process.environment_variable(u"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND")),
                kDuplication))
    return {monitor_dxgi, monitor_wgc};
  return {monitor_wgc, monitor_dxgi};
}

}  // namespace sh

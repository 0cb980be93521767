#include "capture/wgc_settings.h"

namespace sh {
namespace {

constexpr std::u16string_view kSessionType = u"Windows.Graphics.Capture.GraphicsCaptureSession";

bool session_has_property(os::GraphicsCapture& capture, bool supported, std::u16string_view property) {
  if (!supported) return false;
  const auto present = capture.is_property_present(kSessionType, property);
  return present && *present;
}

}  // namespace

bool wgc_capture_supported(os::GraphicsCapture& capture) {
  const auto contract = capture.is_api_contract_present(u"Windows.Foundation.UniversalApiContract", 8);
  if (!contract || !*contract) return false;
  const auto supported = capture.is_capture_supported();
  return supported && *supported;
}

std::optional<bool> wgc_cursor_setting(os::GraphicsCapture& capture, bool supported) {
  if (!session_has_property(capture, supported, u"IsCursorCaptureEnabled")) return std::nullopt;
  return false;
}

std::optional<bool> wgc_border_setting(os::GraphicsCapture& capture, bool supported) {
  if (!session_has_property(capture, supported, u"IsBorderRequired")) return std::nullopt;
  return false;
}

std::optional<std::chrono::milliseconds> wgc_min_update_interval(os::GraphicsCapture& capture,
                                                                 bool supported) {
  if (!session_has_property(capture, supported, u"MinUpdateInterval")) return std::nullopt;
  return std::chrono::milliseconds(8);
}

os::CaptureSessionSettings wgc_session_settings(os::GraphicsCapture& capture, os::CaptureTarget::Kind kind,
                                                bool supported) {
  os::CaptureSessionSettings settings{
      .cursor_capture_enabled = wgc_cursor_setting(capture, supported),
      .border_required = wgc_border_setting(capture, supported),
      .min_update_interval = wgc_min_update_interval(capture, supported),
  };
  if (kind == os::CaptureTarget::Kind::window &&
      session_has_property(capture, supported, u"IncludeSecondaryWindows"))
    settings.include_secondary_windows = true;
  return settings;
}

}  // namespace sh

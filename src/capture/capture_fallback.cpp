#include "capture/capture_fallback.h"

#include <span>
#include <utility>
#include <vector>

#include "capture/capture_failure_kind.h"
#include "capture/capture_technique.h"
#include "capture/gdi_capture.h"
#include "capture/own_window_mask.h"
#include "common/setting_text.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

// How a target's GDI copy is labelled and what a rectangle GDI cannot copy fails with.
struct GdiStep {
  std::string_view label;
  bool label_lists_failures = false;
  std::string_view invalid_bounds;
};

constexpr GdiStep kMonitorCopy{"monitor_gdi_region", true, "Monitor bounds are invalid"};
constexpr GdiStep kWindowCopy{"window_gdi_region", false, "Window bounds are invalid"};

std::expected<SharedFrame, std::string> capture_by(CaptureSources& sources, CaptureTechnique technique,
                                                   const MonitorEntry& monitor) {
  if (technique == CaptureTechnique::monitor_wgc) return sources.wgc.capture_monitor_wgc(monitor);
  return sources.dxgi.capture_monitor_dxgi(monitor);
}

std::expected<SharedFrame, std::string> capture_by(CaptureSources& sources, CaptureTechnique,
                                                   const WindowEntry& window) {
  return sources.wgc.capture_window_wgc(window, handle_id(window.handle), std::nullopt);
}

bool is_wgc(CaptureTechnique technique) {
  return technique != CaptureTechnique::monitor_dxgi;
}

std::expected<SharedFrame, std::string> fitted(SharedFrame frame, const FallbackRules& rules) {
  if (!rules.fit) return frame;
  return fit_frame(std::move(frame), rules.fit->max_width, rules.fit->subject);
}

std::expected<SharedFrame, std::string> fitted(BgraFrame frame, const FallbackRules& rules) {
  if (!rules.fit) return std::make_shared<const BgraFrame>(std::move(frame));
  return shared_frame(fit_frame(std::move(frame.pixels), frame.width, frame.height, std::move(frame.label),
                                rules.fit->max_width, rules.fit->subject));
}

template <class Target>
std::expected<SharedFrame, std::string> capture_through(CaptureSources& sources, const Target& target,
                                                        std::span<const CaptureTechnique> techniques,
                                                        const GdiStep& gdi, const FallbackRules& rules) {
  os::Platform& platform = sources.platform;
  const Point corner{target.bounds.left, target.bounds.top};
  std::string failures;
  for (const CaptureTechnique technique : techniques) {
    auto frame = capture_by(sources, technique, target);
    if (frame) {
      if (rules.mask == OwnWindowMask::every_frame)
        *frame = mask_own_windows(platform.windowing, platform.process, corner, std::move(*frame));
      return fitted(std::move(*frame), rules);
    }
    if (rules.wgc_wait_ends_capture && is_wgc(technique) &&
        frame.error().find(kNoFrameYetPhrase) != std::string::npos)
      return std::unexpected(std::move(frame.error()));
    failures += "_" + std::string(technique_label(technique)) + "_" + capture_failure_kind(frame.error());
  }
  std::string label(gdi.label);
  if (gdi.label_lists_failures) label += failures;
  auto copy = capture_rect_gdi(platform.screen_copy, target.bounds, std::move(label), gdi.invalid_bounds);
  if (!copy) return std::unexpected(std::move(copy.error()));
  if (rules.mask != OwnWindowMask::none)
    mask_own_windows(platform.windowing, platform.process, copy->area, copy->frame.pixels);
  return fitted(std::move(copy->frame), rules);
}

}  // namespace

std::expected<SharedFrame, std::string> capture_with_fallback(CaptureSources& sources,
                                                              const MonitorEntry& monitor,
                                                              const FallbackRules& rules) {
  return capture_through(sources, monitor, monitor_technique_order(sources.platform.process), kMonitorCopy,
                         rules);
}

std::expected<SharedFrame, std::string> capture_with_fallback(CaptureSources& sources,
                                                              const WindowEntry& window,
                                                              const FallbackRules& rules) {
  static constexpr CaptureTechnique kWindowTechniques[] = {CaptureTechnique::window_wgc};
  return capture_through(sources, window, kWindowTechniques, kWindowCopy, rules);
}

std::expected<SharedFrame, std::string> capture_monitor_frame(CaptureSources& sources,
                                                              const MonitorEntry& monitor) {
  const bool mask_every_frame = setting_enabled(
      sources.platform.process.environment_variable(u"MIROVALE_REMOTE_VIDEO_MASK_SELF_WINDOWS"));
  return capture_with_fallback(
      sources, monitor,
      {.wgc_wait_ends_capture = true,
       .mask = mask_every_frame ? OwnWindowMask::every_frame : OwnWindowMask::gdi_copy,
       .fit = FrameFit{std::nullopt, "monitor frame"}});
}

std::expected<SharedFrame, std::string> capture_window_frame(CaptureSources& sources,
                                                             const WindowEntry& window) {
  return capture_with_fallback(sources, window, {.fit = FrameFit{std::nullopt, "window frame"}});
}

}  // namespace sh

#pragma once

#include "os/graphics_capture.h"
#include "os/sim/sim_clock.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// Capture sessions of simulated windows and monitors. Each session delivers the frames of
// SimGraphicsCaptureState's `deliveries` on a thread of its own at their moments of virtual time
// (SimClock rounds), painted from the screen over the target's rectangle; a kept frame stands for
// the frame on the graphics device until a reader maps it.
class SimGraphicsCapture final : public os::GraphicsCapture {
 public:
  SimGraphicsCapture(SimDesktop& desktop, SimClock& clock) : desktop_(desktop), clock_(clock) {}

  std::expected<bool, OsError> is_api_contract_present(std::u16string_view contract,
                                                       std::uint16_t major) override;
  std::expected<bool, OsError> is_property_present(std::u16string_view type,
                                                   std::u16string_view property) override;
  std::expected<bool, OsError> is_capture_supported() override;
  std::expected<void, os::FailedCall> request_borderless_access() override;
  std::expected<std::unique_ptr<os::CaptureSession>, os::FailedCall> start(
      os::CaptureTarget target, const os::CaptureSessionSettings& settings,
      os::CaptureFrameHandler on_frame) override;

 private:
  SimDesktop& desktop_;
  SimClock& clock_;
};

}  // namespace sh::sim

#pragma once

#include <memory>

#include "os/platform.h"
#include "os/sim/sim_automation.h"
#include "os/sim/sim_clipboard.h"
#include "os/sim/sim_clock.h"
#include "os/sim/sim_desktop.h"
#include "os/sim/sim_displays.h"
#include "os/sim/sim_duplication.h"
#include "os/sim/sim_graphics_capture.h"
#include "os/sim/sim_input.h"
#include "os/sim/sim_process.h"
#include "os/sim/sim_process_identity.h"
#include "os/sim/sim_screen_copy.h"
#include "os/sim/sim_windowing.h"

namespace sh::sim {

// The simulated platform over one scripted desktop. Tests build one directly and change the
// desktop through `desktop()`.
class SimPlatform final : public os::PlatformInstance {
 public:
  // Tests run on virtual time; the native executable serves real clients on real time.
  explicit SimPlatform(std::unique_ptr<SimDesktop> desktop,
                       SimClock::Mode clock_mode = SimClock::Mode::virtual_time);

  os::Platform& platform() override { return platform_; }
  SimDesktop& desktop() { return *desktop_; }
  SimClock& clock() { return clock_; }

 private:
  std::unique_ptr<SimDesktop> desktop_;
  SimProcess process_;
  SimClock clock_;
  SimWindowing windowing_;
  SimDisplays displays_;
  SimScreenCopy screen_copy_;
  SimDuplication duplication_;
  SimGraphicsCapture graphics_capture_;
  SimInput input_;
  SimClipboard clipboard_;
  SimAutomation automation_;
  SimProcessIdentity identity_;
  os::Platform platform_;
};

}  // namespace sh::sim

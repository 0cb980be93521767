#pragma once

#include <mutex>

#include "os/sim/sim_automation_state.h"
#include "os/sim/sim_capture_state.h"
#include "os/sim/sim_identity_state.h"
#include "os/sim/sim_input_state.h"
#include "os/sim/sim_windows_state.h"

namespace sh::sim {

// The scripted session: what the simulated facilities read and change. Tests build it in code;
// the native executable loads it from a scenario file. Every facility takes `mutex` while it
// touches the state, so tests may change the state while a server thread serves.
struct SimDesktop {
  std::recursive_mutex mutex;
  SimWindowsState windows;
  SimInputState input;
  SimCaptureState capture;
  SimAutomationState automation;
  SimIdentityState identity;
};

}  // namespace sh::sim

#pragma once

#include "os/automation.h"
#include "os/sim/sim_clock.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// COM and UI Automation over SimAutomationState: look-ups find elements in the scripted trees and
// copy the properties their cache request names, every reference handed out is counted until it
// is released, round trips to providers are counted, calls to providers of windows that do not
// respond take their time-out on the clock, and misuse is recorded.
class SimAutomation final : public os::Automation {
 public:
  SimAutomation(SimDesktop& desktop, SimClock& clock) : desktop_(desktop), clock_(clock) {}
  std::expected<void, OsError> initialize_apartment() override;
  void uninitialize_apartment() override;
  std::expected<std::unique_ptr<os::AutomationClient>, OsError> create_automation(
      os::AutomationClass automation_class) override;

 private:
  SimDesktop& desktop_;
  SimClock& clock_;
};

}  // namespace sh::sim

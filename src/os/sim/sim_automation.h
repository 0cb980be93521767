#pragma once

#include "os/automation.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// COM and UI Automation over SimAutomationState: look-ups find elements in the scripted trees,
// every reference handed out is counted until it is released, and misuse is recorded.
class SimAutomation final : public os::Automation {
 public:
  explicit SimAutomation(SimDesktop& desktop) : desktop_(desktop) {}
  std::expected<void, OsError> initialize_apartment() override;
  void uninitialize_apartment() override;
  std::expected<std::unique_ptr<os::AutomationClient>, OsError> create_automation() override;

 private:
  SimDesktop& desktop_;
};

}  // namespace sh::sim

#pragma once

#include "os/automation.h"

namespace sh::win32 {

// COM and the UI Automation client. Every COM object is held by an owning pointer, so each
// reference is released exactly once when its holder ends.
class Win32Automation final : public os::Automation {
 public:
  std::expected<void, OsError> initialize_apartment() override;
  void uninitialize_apartment() override;
  std::expected<std::unique_ptr<os::AutomationClient>, OsError> create_automation(
      os::AutomationClass automation_class) override;
};

}  // namespace sh::win32

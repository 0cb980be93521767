#pragma once

#include <expected>
#include <memory>
#include <string>

#include "os/automation.h"

namespace sh {

// An element reference owned by one request; null when none was obtained.
using OwnedElement = std::unique_ptr<os::AutomationElement>;

// The element a look-up gave, or null when it failed or gave none.
OwnedElement obtained(os::ElementResult result);

// COM initialised on this thread plus one UI Automation object, for one request. Ending the
// session releases the automation object, then uninitialises COM once. Elements obtained
// through it must be released first: declare them after the session.
class AutomationSession {
 public:
  AutomationSession(AutomationSession&& other) noexcept;
  AutomationSession& operator=(AutomationSession&&) = delete;
  ~AutomationSession();

  os::AutomationClient& client() { return *client_; }

 private:
  friend std::expected<AutomationSession, std::string> open_automation(os::Automation& automation);
  explicit AutomationSession(os::Automation& automation) : automation_(&automation) {}

  os::Automation* automation_;  // null once moved from
  std::unique_ptr<os::AutomationClient> client_;
};

// Initialises COM as a single-threaded apartment (an apartment already there counts as success)
// and creates the automation object in-process. The error text only tells the caller to answer
// without UI Automation; COM is left as it was found.
std::expected<AutomationSession, std::string> open_automation(os::Automation& automation);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <memory>
#include <string>

#include "os/automation.h"
#include "os/windowing.h"

namespace sh {

// An element reference owned by one request; null when none was obtained.
using OwnedElement = std::unique_ptr<os::AutomationElement>;

// How long a UI Automation call waits for a provider that does not answer (both the connection
// and the transaction time-out; the system's default transaction time-out is 20 s, all of which a
// hung target would hold the server for).
inline constexpr std::uint32_t kProviderTimeoutMs = 2000;

// Whether the system reports any of the windows hung (IsHungAppWindow); windows 0 are left out.
// UI Automation is not asked about such a window: its provider would not answer before the
// time-out, and the window-handle answer stands instead.
bool any_window_hung(os::Windowing& windowing, std::initializer_list<os::WindowHandle> windows);

// COM initialised on this thread plus one UI Automation object and the cache request of an
// element record, for one request. Each look-up fetches an element with all that its record
// reads in one round trip to its provider. After a look-up that timed out, no further call goes
// out: the provider is taken for not answering, and every later look-up gives null at once.
// Ending the session releases the cache request and the automation object, then uninitialises
// COM once. Elements obtained through it must be released first: declare them after the session.
class AutomationSession {
 public:
  AutomationSession(AutomationSession&& other) noexcept;
  AutomationSession& operator=(AutomationSession&&) = delete;
  ~AutomationSession();

  // Null when the look-up failed, gave none, or a look-up has timed out.
  OwnedElement element_from_handle(os::WindowHandle window);
  OwnedElement element_from_point(Point point);
  OwnedElement focused_element();

 private:
  friend std::expected<AutomationSession, std::string> open_automation(os::Automation& automation);
  explicit AutomationSession(os::Automation& automation) : automation_(&automation) {}
  OwnedElement obtained(os::ElementResult result);

  os::Automation* automation_;  // null once moved from
  std::unique_ptr<os::AutomationClient> client_;
  std::unique_ptr<os::AutomationCacheRequest> cache_;
  bool timed_out_ = false;
};

// Initialises COM as a single-threaded apartment (an apartment already there counts as success),
// creates the automation object in-process (CUIAutomation8, whose calls to a provider that does
// not answer time out; CUIAutomation where that class is missing), asks for time-outs of
// kProviderTimeoutMs (an object without them is used as it is) and makes the cache request. The
// error text only tells the caller to answer without UI Automation; COM is left as it was found.
std::expected<AutomationSession, std::string> open_automation(os::Automation& automation);

}  // namespace sh

#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/automation.h"
#include "os/types.h"

namespace sh::sim {

// One UI Automation element. Elements form one tree per window: a window's root element has
// the window as native handle and no parent; the elements below it name their parent.
struct SimElement {
  std::uint32_t id = 0;      // non-zero and unique
  std::uint32_t parent = 0;  // 0 for a window's root element
  os::WindowHandle native_window_handle = 0;
  Rect bounding_rectangle;
  std::u16string name;
  std::u16string automation_id;
  std::u16string class_name;
  std::u16string localized_control_type;
  std::u16string framework_id;
  std::int32_t process_id = 0;
  bool has_keyboard_focus = false;
  bool is_keyboard_focusable = true;
  bool is_enabled = true;
  std::vector<os::ElementProperty> failing_properties;  // the provider fails to give these
};

// How the program used COM and UI Automation. Every reference handed out (a look-up or an
// AddRef) adds one to `live_elements`, every release takes one away. A round trip is a call that
// goes to a provider in another process: each look-up is one, fetching the element and its
// cached properties; reading a cached property, an AddRef or a release is none.
struct SimAutomationCounters {
  std::uint32_t initializations = 0;    // successful CoInitializeEx calls
  std::uint32_t uninitializations = 0;  // CoUninitialize calls
  std::int32_t live_automation_objects = 0;
  std::int32_t live_elements = 0;
  std::uint32_t references_added = 0;  // AddRef calls
  std::uint32_t round_trips = 0;
};

// COM and UI Automation on the simulated desktop, with failure knobs and a record of use. A call
// to the provider of a window that does not respond (SimResponsiveness) waits the automation
// object's transaction time-out, 20 s unless it was given one, and fails with UIA_E_TIMEOUT.
struct SimAutomationState {
  std::vector<SimElement> elements;
  std::uint32_t focused = 0;  // the element GetFocusedElement gives; 0: the call fails

  std::optional<OsError> initialize_error;     // CoInitializeEx fails with this
  std::optional<OsError> create_error;         // CoCreateInstance fails: UI Automation unavailable
  std::optional<OsError> automation8_error;    // CoCreateInstance of CUIAutomation8 fails with this
  bool create_gives_null = false;              // CoCreateInstance succeeds without an object
  std::optional<OsError> cache_request_error;  // CreateCacheRequest fails with this
  bool element_from_handle_fails = false;
  bool element_from_point_fails = false;

  SimAutomationCounters counters;
  std::vector<os::AutomationClass> created_classes;  // every CoCreateInstance, in order
  // The time-outs the last automation object was given (IUIAutomation2); none: the default.
  std::optional<std::uint32_t> connection_timeout_ms;
  std::optional<std::uint32_t> transaction_timeout_ms;
  // Uses that real COM would punish or that break the program's release order: a release or
  // an uninitialisation without a matching acquisition, anything used or released after the
  // apartment ended, the automation object released while elements are still held.
  std::vector<std::string> misuse;
  std::uint32_t apartment_depth = 0;

  SimElement* find(std::uint32_t id) {
    const auto found = std::ranges::find(elements, id, &SimElement::id);
    return found == elements.end() ? nullptr : &*found;
  }
};

}  // namespace sh::sim

#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/types.h"

namespace sh::sim {

// The getters of an element, in the order they are declared on the element interface.
enum class SimElementGetter {
  native_window_handle,
  bounding_rectangle,
  name,
  automation_id,
  class_name,
  localized_control_type,
  framework_id,
  process_id,
  has_keyboard_focus,
  is_keyboard_focusable,
  is_enabled
};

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
  std::vector<SimElementGetter> failing_getters;  // these getters fail on this element
};

// How the program used COM and UI Automation. Every reference handed out (a look-up or an
// AddRef) adds one to `live_elements`, every release takes one away.
struct SimAutomationCounters {
  std::uint32_t initializations = 0;    // successful CoInitializeEx calls
  std::uint32_t uninitializations = 0;  // CoUninitialize calls
  std::int32_t live_automation_objects = 0;
  std::int32_t live_elements = 0;
  std::uint32_t references_added = 0;  // AddRef calls
};

// COM and UI Automation on the simulated desktop, with failure knobs and a record of use.
struct SimAutomationState {
  std::vector<SimElement> elements;
  std::uint32_t focused = 0;  // the element GetFocusedElement gives; 0: the call fails

  std::optional<OsError> initialize_error;  // CoInitializeEx fails with this
  std::optional<OsError> create_error;      // CoCreateInstance fails: UI Automation unavailable
  bool create_gives_null = false;           // CoCreateInstance succeeds without an object
  bool element_from_handle_fails = false;
  bool element_from_point_fails = false;

  SimAutomationCounters counters;
  std::vector<SimElementGetter> getter_calls;  // every getter call, in order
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

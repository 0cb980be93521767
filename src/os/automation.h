#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "os/types.h"

namespace sh::os {

// One reference to a UI Automation element (IUIAutomationElement). Destroying the object
// releases the reference. Used only on the thread that obtained it, while its apartment lasts.
class AutomationElement {
 public:
  virtual ~AutomationElement() = default;

  // AddRef: a second owner of the same element, released on its own.
  virtual std::unique_ptr<AutomationElement> add_reference() = 0;

  // The getters, one platform call each. A string getter gives the returned text's UTF-16
  // units (empty for a null text); the text itself is freed before returning.
  virtual std::expected<WindowHandle, OsError> native_window_handle() = 0;  // get_CurrentNativeWindowHandle
  virtual std::expected<Rect, OsError> bounding_rectangle() = 0;            // get_CurrentBoundingRectangle
  virtual std::expected<std::u16string, OsError> name() = 0;                // get_CurrentName
  virtual std::expected<std::u16string, OsError> automation_id() = 0;       // get_CurrentAutomationId
  virtual std::expected<std::u16string, OsError> class_name() = 0;          // get_CurrentClassName
  virtual std::expected<std::u16string, OsError> localized_control_type() = 0;
  virtual std::expected<std::u16string, OsError> framework_id() = 0;  // get_CurrentFrameworkId
  virtual std::expected<std::int32_t, OsError> process_id() = 0;      // get_CurrentProcessId
  virtual std::expected<bool, OsError> has_keyboard_focus() = 0;      // get_CurrentHasKeyboardFocus
  virtual std::expected<bool, OsError> is_keyboard_focusable() = 0;   // get_CurrentIsKeyboardFocusable
  virtual std::expected<bool, OsError> is_enabled() = 0;              // get_CurrentIsEnabled
};

// An element as a look-up hands it out: null when the call succeeded without giving one.
using ElementResult = std::expected<std::unique_ptr<AutomationElement>, OsError>;

// The UI Automation client object (IUIAutomation). Destroying it releases it; elements it
// handed out stay valid on their own references.
class AutomationClient {
 public:
  virtual ~AutomationClient() = default;

  virtual ElementResult element_from_handle(WindowHandle window) = 0;  // ElementFromHandle
  virtual ElementResult element_from_point(Point point) = 0;           // ElementFromPoint
  virtual ElementResult focused_element() = 0;                         // GetFocusedElement
};

// COM on the calling thread and the UI Automation client. Called on the runtime thread only.
class Automation {
 public:
  virtual ~Automation() = default;

  // CoInitializeEx as a single-threaded apartment. Success (S_OK, or S_FALSE when the thread
  // already has one) is balanced by one uninitialize_apartment; a failure is not.
  virtual std::expected<void, OsError> initialize_apartment() = 0;
  virtual void uninitialize_apartment() = 0;  // CoUninitialize
  // CoCreateInstance of CUIAutomation, in-process, without aggregation. Null when the call
  // succeeded without giving an object.
  virtual std::expected<std::unique_ptr<AutomationClient>, OsError> create_automation() = 0;
};

}  // namespace sh::os

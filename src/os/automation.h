#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "os/types.h"

namespace sh::os {

// UIA_E_TIMEOUT: a provider did not answer within the automation object's time-out.
inline constexpr std::uint32_t kAutomationTimeout = 0x80131505;

// The element properties that a look-up can fetch together with the element.
enum class ElementProperty {
  native_window_handle,    // UIA_NativeWindowHandlePropertyId
  bounding_rectangle,      // UIA_BoundingRectanglePropertyId
  name,                    // UIA_NamePropertyId
  automation_id,           // UIA_AutomationIdPropertyId
  class_name,              // UIA_ClassNamePropertyId
  localized_control_type,  // UIA_LocalizedControlTypePropertyId
  framework_id,            // UIA_FrameworkIdPropertyId
  process_id,              // UIA_ProcessIdPropertyId
  has_keyboard_focus,      // UIA_HasKeyboardFocusPropertyId
  is_keyboard_focusable,   // UIA_IsKeyboardFocusablePropertyId
  is_enabled               // UIA_IsEnabledPropertyId
};

// One reference to a UI Automation element (IUIAutomationElement) with the properties that its
// look-up fetched. Destroying the object releases the reference. Used only on the thread that
// obtained it, while its apartment lasts.
class AutomationElement {
 public:
  virtual ~AutomationElement() = default;

  // AddRef: a second owner of the same element and its fetched properties, released on its own.
  virtual std::unique_ptr<AutomationElement> add_reference() = 0;

  // The Cached* getters: what the look-up fetched, read without a call to the element's provider.
  // A property the look-up did not fetch, or could not, fails. A string getter gives the text's
  // UTF-16 units (empty for a null text); the text itself is freed before returning.
  virtual std::expected<WindowHandle, OsError> cached_native_window_handle() = 0;
  virtual std::expected<Rect, OsError> cached_bounding_rectangle() = 0;
  virtual std::expected<std::u16string, OsError> cached_name() = 0;
  virtual std::expected<std::u16string, OsError> cached_automation_id() = 0;
  virtual std::expected<std::u16string, OsError> cached_class_name() = 0;
  virtual std::expected<std::u16string, OsError> cached_localized_control_type() = 0;
  virtual std::expected<std::u16string, OsError> cached_framework_id() = 0;
  virtual std::expected<std::int32_t, OsError> cached_process_id() = 0;
  virtual std::expected<bool, OsError> cached_has_keyboard_focus() = 0;
  virtual std::expected<bool, OsError> cached_is_keyboard_focusable() = 0;
  virtual std::expected<bool, OsError> cached_is_enabled() = 0;
};

// An element as a look-up hands it out: null when the call succeeded without giving one.
using ElementResult = std::expected<std::unique_ptr<AutomationElement>, OsError>;

// A cache request (IUIAutomationCacheRequest): the properties that a look-up fetches in the same
// round trip to the provider as the element itself.
class AutomationCacheRequest {
 public:
  virtual ~AutomationCacheRequest() = default;
};

// The UI Automation client object (IUIAutomation). Destroying it releases it; elements and cache
// requests it handed out stay valid on their own references.
class AutomationClient {
 public:
  virtual ~AutomationClient() = default;

  // IUIAutomation2::put_ConnectionTimeout and put_TransactionTimeout: how long a call waits for a
  // provider to answer before it fails with UIA_E_TIMEOUT. An object without IUIAutomation2 (of
  // the class CUIAutomation on systems before Windows 8) fails with E_NOINTERFACE.
  virtual std::expected<void, OsError> set_connection_timeout(std::uint32_t milliseconds) = 0;
  virtual std::expected<void, OsError> set_transaction_timeout(std::uint32_t milliseconds) = 0;
  // CreateCacheRequest, then AddProperty for each property. Its tree filter is the raw view
  // (put_TreeFilter with RawViewCondition), so an element outside the control view is fetched
  // with its properties too. Null when the call succeeded without giving a request.
  virtual std::expected<std::unique_ptr<AutomationCacheRequest>, OsError> create_cache_request(
      std::span<const ElementProperty> properties) = 0;

  // ElementFromHandleBuildCache, ElementFromPointBuildCache, GetFocusedElementBuildCache: the
  // element and the request's properties in one round trip. `cache` is one of this object's.
  virtual ElementResult element_from_handle(WindowHandle window, AutomationCacheRequest& cache) = 0;
  virtual ElementResult element_from_point(Point point, AutomationCacheRequest& cache) = 0;
  virtual ElementResult focused_element(AutomationCacheRequest& cache) = 0;
};

// The classes of the UI Automation client object.
enum class AutomationClass {
  cui_automation8,  // CUIAutomation8 (Windows 8 on): IUIAutomation2 and its time-outs
  cui_automation    // CUIAutomation: IUIAutomation only
};

// COM on the calling thread and the UI Automation client. Called on the runtime thread only.
class Automation {
 public:
  virtual ~Automation() = default;

  // CoInitializeEx as a single-threaded apartment. Success (S_OK, or S_FALSE when the thread
  // already has one) is balanced by one uninitialize_apartment; a failure is not.
  virtual std::expected<void, OsError> initialize_apartment() = 0;
  virtual void uninitialize_apartment() = 0;  // CoUninitialize
  // CoCreateInstance of the class for IUIAutomation, in-process, without aggregation. Null when
  // the call succeeded without giving an object.
  virtual std::expected<std::unique_ptr<AutomationClient>, OsError> create_automation(
      AutomationClass automation_class) = 0;
};

}  // namespace sh::os

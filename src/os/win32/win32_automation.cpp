#include "os/win32/win32_automation.h"

#include <windows.h>

#include <oleauto.h>
#include <uiautomationclient.h>  // generated at build time from Wine's interface definitions
#include <wrl/client.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "os/win32/win32_process.h"

namespace sh::win32 {
namespace {

using Microsoft::WRL::ComPtr;

OsError hresult_error(HRESULT result) {
  const auto code = static_cast<std::uint32_t>(result);
  return OsError{code, true, format_system_message(code)};
}

// A failed call. The error object it may leave on the thread is taken and
// released, so that it does not outlive the request.
OsError call_failure(HRESULT result) {
  ComPtr<IErrorInfo> error_info;
  GetErrorInfo(0, &error_info);
  return OsError{static_cast<std::uint32_t>(result), true, {}};
}

struct BstrFree {
  void operator()(wchar_t* text) const { SysFreeString(text); }
};
using OwnedBstr = std::unique_ptr<wchar_t, BstrFree>;

class Win32AutomationElement final : public os::AutomationElement {
 public:
  explicit Win32AutomationElement(ComPtr<IUIAutomationElement> element) : element_(std::move(element)) {}

  std::unique_ptr<os::AutomationElement> add_reference() override {
    // Copying the owning pointer is the AddRef.
    return std::make_unique<Win32AutomationElement>(element_);
  }

  std::expected<os::WindowHandle, OsError> cached_native_window_handle() override {
    UIA_HWND handle = nullptr;
    const HRESULT result = element_->get_CachedNativeWindowHandle(&handle);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return static_cast<os::WindowHandle>(reinterpret_cast<std::intptr_t>(handle));
  }
  std::expected<Rect, OsError> cached_bounding_rectangle() override {
    RECT rect{};
    const HRESULT result = element_->get_CachedBoundingRectangle(&rect);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return Rect{rect.left, rect.top, rect.right, rect.bottom};
  }
  std::expected<std::u16string, OsError> cached_name() override {
    return text(&IUIAutomationElement::get_CachedName);
  }
  std::expected<std::u16string, OsError> cached_automation_id() override {
    return text(&IUIAutomationElement::get_CachedAutomationId);
  }
  std::expected<std::u16string, OsError> cached_class_name() override {
    return text(&IUIAutomationElement::get_CachedClassName);
  }
  std::expected<std::u16string, OsError> cached_localized_control_type() override {
    return text(&IUIAutomationElement::get_CachedLocalizedControlType);
  }
  std::expected<std::u16string, OsError> cached_framework_id() override {
    return text(&IUIAutomationElement::get_CachedFrameworkId);
  }
  std::expected<std::int32_t, OsError> cached_process_id() override {
    int process_id = 0;
    const HRESULT result = element_->get_CachedProcessId(&process_id);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return process_id;
  }
  std::expected<bool, OsError> cached_has_keyboard_focus() override {
    return flag(&IUIAutomationElement::get_CachedHasKeyboardFocus);
  }
  std::expected<bool, OsError> cached_is_keyboard_focusable() override {
    return flag(&IUIAutomationElement::get_CachedIsKeyboardFocusable);
  }
  std::expected<bool, OsError> cached_is_enabled() override {
    return flag(&IUIAutomationElement::get_CachedIsEnabled);
  }

 private:
  std::expected<std::u16string, OsError> text(
      HRESULT (STDMETHODCALLTYPE IUIAutomationElement::*getter)(BSTR*)) {
    BSTR raw = nullptr;
    const HRESULT result = (element_.Get()->*getter)(&raw);
    const OwnedBstr owned(raw);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    if (!owned) return std::u16string{};
    return std::u16string(owned.get(), owned.get() + SysStringLen(owned.get()));
  }

  std::expected<bool, OsError> flag(HRESULT (STDMETHODCALLTYPE IUIAutomationElement::*getter)(BOOL*)) {
    BOOL value = FALSE;
    const HRESULT result = (element_.Get()->*getter)(&value);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return value != FALSE;
  }

  ComPtr<IUIAutomationElement> element_;
};

// An element a look-up gave, null when the call succeeded without one.
os::ElementResult element_result(HRESULT result, ComPtr<IUIAutomationElement> element) {
  if (FAILED(result)) return std::unexpected(call_failure(result));
  if (!element) return nullptr;
  return std::make_unique<Win32AutomationElement>(std::move(element));
}

PROPERTYID property_id(os::ElementProperty property) {
  switch (property) {
    case os::ElementProperty::native_window_handle:
      return UIA_NativeWindowHandlePropertyId;
    case os::ElementProperty::bounding_rectangle:
      return UIA_BoundingRectanglePropertyId;
    case os::ElementProperty::name:
      return UIA_NamePropertyId;
    case os::ElementProperty::automation_id:
      return UIA_AutomationIdPropertyId;
    case os::ElementProperty::class_name:
      return UIA_ClassNamePropertyId;
    case os::ElementProperty::localized_control_type:
      return UIA_LocalizedControlTypePropertyId;
    case os::ElementProperty::framework_id:
      return UIA_FrameworkIdPropertyId;
    case os::ElementProperty::process_id:
      return UIA_ProcessIdPropertyId;
    case os::ElementProperty::has_keyboard_focus:
      return UIA_HasKeyboardFocusPropertyId;
    case os::ElementProperty::is_keyboard_focusable:
      return UIA_IsKeyboardFocusablePropertyId;
    case os::ElementProperty::is_enabled:
      return UIA_IsEnabledPropertyId;
  }
  std::abort();
}

class Win32AutomationCacheRequest final : public os::AutomationCacheRequest {
 public:
  explicit Win32AutomationCacheRequest(ComPtr<IUIAutomationCacheRequest> request)
      : request_(std::move(request)) {}
  IUIAutomationCacheRequest* get() const { return request_.Get(); }

 private:
  ComPtr<IUIAutomationCacheRequest> request_;
};

IUIAutomationCacheRequest* request_of(os::AutomationCacheRequest& cache) {
  return static_cast<Win32AutomationCacheRequest&>(cache).get();
}

class Win32AutomationClient final : public os::AutomationClient {
 public:
  explicit Win32AutomationClient(ComPtr<IUIAutomation> automation) : automation_(std::move(automation)) {}

  std::expected<void, OsError> set_connection_timeout(std::uint32_t milliseconds) override {
    return set_timeout(&IUIAutomation2::put_ConnectionTimeout, milliseconds);
  }
  std::expected<void, OsError> set_transaction_timeout(std::uint32_t milliseconds) override {
    return set_timeout(&IUIAutomation2::put_TransactionTimeout, milliseconds);
  }

  std::expected<std::unique_ptr<os::AutomationCacheRequest>, OsError> create_cache_request(
      std::span<const os::ElementProperty> properties) override {
    ComPtr<IUIAutomationCacheRequest> request;
    HRESULT result = automation_->CreateCacheRequest(&request);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    if (!request) return nullptr;
    ComPtr<IUIAutomationCondition> raw_view;
    result = automation_->get_RawViewCondition(&raw_view);
    if (SUCCEEDED(result)) result = request->put_TreeFilter(raw_view.Get());
    for (auto property = properties.begin(); SUCCEEDED(result) && property != properties.end(); ++property) {
      result = request->AddProperty(property_id(*property));
    }
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return std::make_unique<Win32AutomationCacheRequest>(std::move(request));
  }

  os::ElementResult element_from_handle(os::WindowHandle window, os::AutomationCacheRequest& cache) override {
    ComPtr<IUIAutomationElement> element;
    const auto handle = reinterpret_cast<UIA_HWND>(static_cast<std::intptr_t>(window));
    const HRESULT result = automation_->ElementFromHandleBuildCache(handle, request_of(cache), &element);
    return element_result(result, std::move(element));
  }
  os::ElementResult element_from_point(Point point, os::AutomationCacheRequest& cache) override {
    ComPtr<IUIAutomationElement> element;
    const HRESULT result =
        automation_->ElementFromPointBuildCache(POINT{point.x, point.y}, request_of(cache), &element);
    return element_result(result, std::move(element));
  }
  os::ElementResult focused_element(os::AutomationCacheRequest& cache) override {
    ComPtr<IUIAutomationElement> element;
    const HRESULT result = automation_->GetFocusedElementBuildCache(request_of(cache), &element);
    return element_result(result, std::move(element));
  }

 private:
  std::expected<void, OsError> set_timeout(HRESULT (STDMETHODCALLTYPE IUIAutomation2::*put)(DWORD),
                                           std::uint32_t milliseconds) {
    ComPtr<IUIAutomation2> automation2;
    HRESULT result = automation_.As(&automation2);
    if (SUCCEEDED(result)) result = (automation2.Get()->*put)(milliseconds);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return {};
  }

  ComPtr<IUIAutomation> automation_;
};

}  // namespace

std::expected<void, OsError> Win32Automation::initialize_apartment() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result)) return std::unexpected(hresult_error(result));
  return {};
}

void Win32Automation::uninitialize_apartment() {
  CoUninitialize();
}

std::expected<std::unique_ptr<os::AutomationClient>, OsError> Win32Automation::create_automation(
    os::AutomationClass automation_class) {
  const CLSID& class_id =
      automation_class == os::AutomationClass::cui_automation8 ? CLSID_CUIAutomation8 : CLSID_CUIAutomation;
  ComPtr<IUIAutomation> automation;
  const HRESULT result = CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                                          reinterpret_cast<void**>(automation.GetAddressOf()));
  if (FAILED(result)) return std::unexpected(hresult_error(result));
  if (!automation) return nullptr;
  return std::make_unique<Win32AutomationClient>(std::move(automation));
}

}  // namespace sh::win32

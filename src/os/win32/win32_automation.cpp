#include "os/win32/win32_automation.h"

#include <windows.h>

#include <oleauto.h>
#include <uiautomationclient.h>  // generated at build time from Wine's interface definitions
#include <wrl/client.h>

#include <cstdint>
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

  std::expected<os::WindowHandle, OsError> native_window_handle() override {
    UIA_HWND handle = nullptr;
    const HRESULT result = element_->get_CurrentNativeWindowHandle(&handle);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return static_cast<os::WindowHandle>(reinterpret_cast<std::intptr_t>(handle));
  }
  std::expected<Rect, OsError> bounding_rectangle() override {
    RECT rect{};
    const HRESULT result = element_->get_CurrentBoundingRectangle(&rect);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return Rect{rect.left, rect.top, rect.right, rect.bottom};
  }
  std::expected<std::u16string, OsError> name() override {
    return text(&IUIAutomationElement::get_CurrentName);
  }
  std::expected<std::u16string, OsError> automation_id() override {
    return text(&IUIAutomationElement::get_CurrentAutomationId);
  }
  std::expected<std::u16string, OsError> class_name() override {
    return text(&IUIAutomationElement::get_CurrentClassName);
  }
  std::expected<std::u16string, OsError> localized_control_type() override {
    return text(&IUIAutomationElement::get_CurrentLocalizedControlType);
  }
  std::expected<std::u16string, OsError> framework_id() override {
    return text(&IUIAutomationElement::get_CurrentFrameworkId);
  }
  std::expected<std::int32_t, OsError> process_id() override {
    int process_id = 0;
    const HRESULT result = element_->get_CurrentProcessId(&process_id);
    if (FAILED(result)) return std::unexpected(call_failure(result));
    return process_id;
  }
  std::expected<bool, OsError> has_keyboard_focus() override {
    return flag(&IUIAutomationElement::get_CurrentHasKeyboardFocus);
  }
  std::expected<bool, OsError> is_keyboard_focusable() override {
    return flag(&IUIAutomationElement::get_CurrentIsKeyboardFocusable);
  }
  std::expected<bool, OsError> is_enabled() override {
    return flag(&IUIAutomationElement::get_CurrentIsEnabled);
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

class Win32AutomationClient final : public os::AutomationClient {
 public:
  explicit Win32AutomationClient(ComPtr<IUIAutomation> automation) : automation_(std::move(automation)) {}

  os::ElementResult element_from_handle(os::WindowHandle window) override {
    ComPtr<IUIAutomationElement> element;
    const auto handle = reinterpret_cast<UIA_HWND>(static_cast<std::intptr_t>(window));
    const HRESULT result = automation_->ElementFromHandle(handle, &element);
    return element_result(result, std::move(element));
  }
  os::ElementResult element_from_point(Point point) override {
    ComPtr<IUIAutomationElement> element;
    const HRESULT result = automation_->ElementFromPoint(POINT{point.x, point.y}, &element);
    return element_result(result, std::move(element));
  }
  os::ElementResult focused_element() override {
    ComPtr<IUIAutomationElement> element;
    const HRESULT result = automation_->GetFocusedElement(&element);
    return element_result(result, std::move(element));
  }

 private:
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

std::expected<std::unique_ptr<os::AutomationClient>, OsError> Win32Automation::create_automation() {
  ComPtr<IUIAutomation> automation;
  const HRESULT result =
      CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                       reinterpret_cast<void**>(automation.GetAddressOf()));
  if (FAILED(result)) return std::unexpected(hresult_error(result));
  if (!automation) return nullptr;
  return std::make_unique<Win32AutomationClient>(std::move(automation));
}

}  // namespace sh::win32

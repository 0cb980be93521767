#include "os/sim/sim_automation.h"

#include <mutex>
#include <string>
#include <utility>

#include "os/sim/sim_window_tree.h"

namespace sh::sim {
namespace {

constexpr std::uint32_t kElementNotAvailable = 0x80040201;  // UIA_E_ELEMENTNOTAVAILABLE
constexpr std::uint32_t kFailed = 0x80004005;               // E_FAIL

OsError hresult_error(std::uint32_t code) {
  return OsError{code, true, {}};
}

// Notes a call made while no apartment is open.
void check_apartment(SimAutomationState& state, const char* call) {
  if (state.apartment_depth == 0) state.misuse.push_back(std::string(call) + " outside an apartment");
}

// The root element of the element's tree, and how deep below it the element lies.
std::pair<const SimElement*, int> root_and_depth(SimAutomationState& state, const SimElement& element) {
  const SimElement* current = &element;
  int depth = 0;
  while (const SimElement* parent = state.find(current->parent)) {
    current = parent;
    ++depth;
  }
  return {current, depth};
}

class SimAutomationElement final : public os::AutomationElement {
 public:
  SimAutomationElement(SimDesktop& desktop, std::uint32_t id) : desktop_(desktop), id_(id) {
    ++desktop_.automation.counters.live_elements;
  }
  SimAutomationElement(const SimAutomationElement&) = delete;
  SimAutomationElement& operator=(const SimAutomationElement&) = delete;
  ~SimAutomationElement() override {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomationElement::Release");
    --state.counters.live_elements;
  }

  std::unique_ptr<os::AutomationElement> add_reference() override {
    std::lock_guard lock(desktop_.mutex);
    check_apartment(desktop_.automation, "IUIAutomationElement::AddRef");
    ++desktop_.automation.counters.references_added;
    return std::make_unique<SimAutomationElement>(desktop_, id_);
  }

  std::expected<os::WindowHandle, OsError> native_window_handle() override {
    return read(SimElementGetter::native_window_handle, &SimElement::native_window_handle);
  }
  std::expected<Rect, OsError> bounding_rectangle() override {
    return read(SimElementGetter::bounding_rectangle, &SimElement::bounding_rectangle);
  }
  std::expected<std::u16string, OsError> name() override {
    return read(SimElementGetter::name, &SimElement::name);
  }
  std::expected<std::u16string, OsError> automation_id() override {
    return read(SimElementGetter::automation_id, &SimElement::automation_id);
  }
  std::expected<std::u16string, OsError> class_name() override {
    return read(SimElementGetter::class_name, &SimElement::class_name);
  }
  std::expected<std::u16string, OsError> localized_control_type() override {
    return read(SimElementGetter::localized_control_type, &SimElement::localized_control_type);
  }
  std::expected<std::u16string, OsError> framework_id() override {
    return read(SimElementGetter::framework_id, &SimElement::framework_id);
  }
  std::expected<std::int32_t, OsError> process_id() override {
    return read(SimElementGetter::process_id, &SimElement::process_id);
  }
  std::expected<bool, OsError> has_keyboard_focus() override {
    return read(SimElementGetter::has_keyboard_focus, &SimElement::has_keyboard_focus);
  }
  std::expected<bool, OsError> is_keyboard_focusable() override {
    return read(SimElementGetter::is_keyboard_focusable, &SimElement::is_keyboard_focusable);
  }
  std::expected<bool, OsError> is_enabled() override {
    return read(SimElementGetter::is_enabled, &SimElement::is_enabled);
  }

 private:
  // One getter call: logged, then failing when the element has gone or the getter is set to fail.
  template <class Value>
  std::expected<Value, OsError> read(SimElementGetter getter, Value SimElement::*member) {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomationElement getter");
    state.getter_calls.push_back(getter);
    const SimElement* element = state.find(id_);
    if (element == nullptr) return std::unexpected(hresult_error(kElementNotAvailable));
    if (std::ranges::find(element->failing_getters, getter) != element->failing_getters.end()) {
      return std::unexpected(hresult_error(kFailed));
    }
    return element->*member;
  }

  SimDesktop& desktop_;
  std::uint32_t id_;
};

class SimAutomationClient final : public os::AutomationClient {
 public:
  explicit SimAutomationClient(SimDesktop& desktop) : desktop_(desktop) {
    ++desktop_.automation.counters.live_automation_objects;
  }
  SimAutomationClient(const SimAutomationClient&) = delete;
  SimAutomationClient& operator=(const SimAutomationClient&) = delete;
  ~SimAutomationClient() override {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::Release");
    if (state.counters.live_elements > 0)
      state.misuse.push_back("IUIAutomation released before its elements");
    --state.counters.live_automation_objects;
  }

  os::ElementResult element_from_handle(os::WindowHandle window) override {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::ElementFromHandle");
    if (state.element_from_handle_fails) return std::unexpected(hresult_error(kFailed));
    const auto found = std::ranges::find(state.elements, window, &SimElement::native_window_handle);
    if (window == 0 || found == state.elements.end())
      return std::unexpected(hresult_error(kElementNotAvailable));
    return hand_out(found->id);
  }

  // The deepest element of the topmost window's tree whose rectangle holds the point.
  os::ElementResult element_from_point(Point point) override {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::ElementFromPoint");
    if (state.element_from_point_fails) return std::unexpected(hresult_error(kFailed));
    const os::WindowHandle window = root_of(desktop_.windows, window_at_point(desktop_.windows, point));
    const SimElement* best = nullptr;
    int best_depth = -1;
    for (const SimElement& element : state.elements) {
      const auto [root, depth] = root_and_depth(state, element);
      if (window == 0 || root->native_window_handle != window ||
          !rect_holds(element.bounding_rectangle, point))
        continue;
      if (depth > best_depth) {
        best = &element;
        best_depth = depth;
      }
    }
    if (best == nullptr) return std::unexpected(hresult_error(kElementNotAvailable));
    return hand_out(best->id);
  }

  os::ElementResult focused_element() override {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::GetFocusedElement");
    if (state.find(state.focused) == nullptr) return std::unexpected(hresult_error(kFailed));
    return hand_out(state.focused);
  }

 private:
  std::unique_ptr<os::AutomationElement> hand_out(std::uint32_t id) {
    return std::make_unique<SimAutomationElement>(desktop_, id);
  }

  SimDesktop& desktop_;
};

}  // namespace

std::expected<void, OsError> SimAutomation::initialize_apartment() {
  std::lock_guard lock(desktop_.mutex);
  SimAutomationState& state = desktop_.automation;
  if (state.initialize_error) return std::unexpected(*state.initialize_error);
  ++state.counters.initializations;
  ++state.apartment_depth;
  return {};
}

void SimAutomation::uninitialize_apartment() {
  std::lock_guard lock(desktop_.mutex);
  SimAutomationState& state = desktop_.automation;
  ++state.counters.uninitializations;
  if (state.apartment_depth == 0) {
    state.misuse.push_back("CoUninitialize without CoInitializeEx");
    return;
  }
  --state.apartment_depth;
}

std::expected<std::unique_ptr<os::AutomationClient>, OsError> SimAutomation::create_automation() {
  std::lock_guard lock(desktop_.mutex);
  SimAutomationState& state = desktop_.automation;
  check_apartment(state, "CoCreateInstance");
  if (state.create_error) return std::unexpected(*state.create_error);
  if (state.create_gives_null) return nullptr;
  return std::make_unique<SimAutomationClient>(desktop_);
}

}  // namespace sh::sim

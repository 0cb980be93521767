#include "os/sim/sim_automation.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "os/sim/sim_window_tree.h"

namespace sh::sim {
namespace {

constexpr std::uint32_t kElementNotAvailable = 0x80040201;  // UIA_E_ELEMENTNOTAVAILABLE
constexpr std::uint32_t kFailed = 0x80004005;               // E_FAIL
constexpr std::uint32_t kNoInterface = 0x80004002;          // E_NOINTERFACE
constexpr std::uint32_t kInvalidArgument = 0x80070057;      // E_INVALIDARG
constexpr std::uint32_t kDefaultTransactionTimeoutMs = 20000;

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

template <class Container, class Value>
bool holds(const Container& container, const Value& value) {
  return std::ranges::find(container, value) != container.end();
}

class SimAutomationCacheRequest final : public os::AutomationCacheRequest {
 public:
  explicit SimAutomationCacheRequest(std::span<const os::ElementProperty> properties)
      : properties_(properties.begin(), properties.end()) {}
  const std::vector<os::ElementProperty>& properties() const { return properties_; }

 private:
  std::vector<os::ElementProperty> properties_;
};

class SimAutomationElement final : public os::AutomationElement {
 public:
  // `fetched` is the element as its look-up found it; only `properties` of it were fetched.
  SimAutomationElement(SimDesktop& desktop, SimElement fetched, std::vector<os::ElementProperty> properties)
      : desktop_(desktop), fetched_(std::move(fetched)), properties_(std::move(properties)) {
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
    return std::make_unique<SimAutomationElement>(desktop_, fetched_, properties_);
  }

  std::expected<os::WindowHandle, OsError> cached_native_window_handle() override {
    return cached(os::ElementProperty::native_window_handle, &SimElement::native_window_handle);
  }
  std::expected<Rect, OsError> cached_bounding_rectangle() override {
    return cached(os::ElementProperty::bounding_rectangle, &SimElement::bounding_rectangle);
  }
  std::expected<std::u16string, OsError> cached_name() override {
    return cached(os::ElementProperty::name, &SimElement::name);
  }
  std::expected<std::u16string, OsError> cached_automation_id() override {
    return cached(os::ElementProperty::automation_id, &SimElement::automation_id);
  }
  std::expected<std::u16string, OsError> cached_class_name() override {
    return cached(os::ElementProperty::class_name, &SimElement::class_name);
  }
  std::expected<std::u16string, OsError> cached_localized_control_type() override {
    return cached(os::ElementProperty::localized_control_type, &SimElement::localized_control_type);
  }
  std::expected<std::u16string, OsError> cached_framework_id() override {
    return cached(os::ElementProperty::framework_id, &SimElement::framework_id);
  }
  std::expected<std::int32_t, OsError> cached_process_id() override {
    return cached(os::ElementProperty::process_id, &SimElement::process_id);
  }
  std::expected<bool, OsError> cached_has_keyboard_focus() override {
    return cached(os::ElementProperty::has_keyboard_focus, &SimElement::has_keyboard_focus);
  }
  std::expected<bool, OsError> cached_is_keyboard_focusable() override {
    return cached(os::ElementProperty::is_keyboard_focusable, &SimElement::is_keyboard_focusable);
  }
  std::expected<bool, OsError> cached_is_enabled() override {
    return cached(os::ElementProperty::is_enabled, &SimElement::is_enabled);
  }

 private:
  // A fetched property; one the request did not name, or the provider failed to give, fails.
  template <class Value>
  std::expected<Value, OsError> cached(os::ElementProperty property, Value SimElement::*member) {
    std::lock_guard lock(desktop_.mutex);
    check_apartment(desktop_.automation, "IUIAutomationElement cached getter");
    if (!holds(properties_, property)) return std::unexpected(hresult_error(kInvalidArgument));
    if (holds(fetched_.failing_properties, property)) return std::unexpected(hresult_error(kFailed));
    return fetched_.*member;
  }

  SimDesktop& desktop_;
  SimElement fetched_;
  std::vector<os::ElementProperty> properties_;
};

class SimAutomationClient final : public os::AutomationClient {
 public:
  SimAutomationClient(SimDesktop& desktop, SimClock& clock, os::AutomationClass automation_class)
      : desktop_(desktop), clock_(clock), class_(automation_class) {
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

  std::expected<void, OsError> set_connection_timeout(std::uint32_t milliseconds) override {
    return set_timeout(&SimAutomationState::connection_timeout_ms, milliseconds);
  }
  std::expected<void, OsError> set_transaction_timeout(std::uint32_t milliseconds) override {
    return set_timeout(&SimAutomationState::transaction_timeout_ms, milliseconds);
  }

  std::expected<std::unique_ptr<os::AutomationCacheRequest>, OsError> create_cache_request(
      std::span<const os::ElementProperty> properties) override {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::CreateCacheRequest");
    if (state.cache_request_error) return std::unexpected(*state.cache_request_error);
    return std::make_unique<SimAutomationCacheRequest>(properties);
  }

  os::ElementResult element_from_handle(os::WindowHandle window, os::AutomationCacheRequest& cache) override {
    std::unique_lock lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::ElementFromHandleBuildCache");
    ++state.counters.round_trips;
    if (!responds(window)) return time_out(lock);
    if (state.element_from_handle_fails) return std::unexpected(hresult_error(kFailed));
    const auto found = std::ranges::find(state.elements, window, &SimElement::native_window_handle);
    if (window == 0 || found == state.elements.end())
      return std::unexpected(hresult_error(kElementNotAvailable));
    return hand_out(*found, cache);
  }

  // The deepest element of the topmost window's tree whose rectangle holds the point.
  os::ElementResult element_from_point(Point point, os::AutomationCacheRequest& cache) override {
    std::unique_lock lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::ElementFromPointBuildCache");
    ++state.counters.round_trips;
    const os::WindowHandle window = root_of(desktop_.windows, window_at_point(desktop_.windows, point));
    if (!responds(window)) return time_out(lock);
    if (state.element_from_point_fails) return std::unexpected(hresult_error(kFailed));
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
    return hand_out(*best, cache);
  }

  os::ElementResult focused_element(os::AutomationCacheRequest& cache) override {
    std::unique_lock lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation::GetFocusedElementBuildCache");
    ++state.counters.round_trips;
    const SimElement* focused = state.find(state.focused);
    if (focused == nullptr) return std::unexpected(hresult_error(kFailed));
    if (!responds(root_and_depth(state, *focused).first->native_window_handle)) return time_out(lock);
    return hand_out(*focused, cache);
  }

 private:
  std::expected<void, OsError> set_timeout(std::optional<std::uint32_t> SimAutomationState::*timeout,
                                           std::uint32_t milliseconds) {
    std::lock_guard lock(desktop_.mutex);
    SimAutomationState& state = desktop_.automation;
    check_apartment(state, "IUIAutomation2 time-out");
    if (class_ != os::AutomationClass::cui_automation8) return std::unexpected(hresult_error(kNoInterface));
    state.*timeout = milliseconds;
    return {};
  }

  bool responds(os::WindowHandle window) {
    return responsiveness_of(desktop_.windows, window) == SimResponsiveness::responding;
  }

  // The call waits its time-out for the provider, with the desktop's lock released, and fails.
  os::ElementResult time_out(std::unique_lock<std::recursive_mutex>& lock) {
    const std::uint32_t timeout =
        desktop_.automation.transaction_timeout_ms.value_or(kDefaultTransactionTimeoutMs);
    lock.unlock();
    clock_.sleep_ms(timeout);
    return std::unexpected(hresult_error(os::kAutomationTimeout));
  }

  std::unique_ptr<os::AutomationElement> hand_out(const SimElement& element,
                                                  os::AutomationCacheRequest& cache) {
    return std::make_unique<SimAutomationElement>(
        desktop_, element, static_cast<SimAutomationCacheRequest&>(cache).properties());
  }

  SimDesktop& desktop_;
  SimClock& clock_;
  os::AutomationClass class_;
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

std::expected<std::unique_ptr<os::AutomationClient>, OsError> SimAutomation::create_automation(
    os::AutomationClass automation_class) {
  std::lock_guard lock(desktop_.mutex);
  SimAutomationState& state = desktop_.automation;
  check_apartment(state, "CoCreateInstance");
  state.created_classes.push_back(automation_class);
  if (state.create_error) return std::unexpected(*state.create_error);
  if (automation_class == os::AutomationClass::cui_automation8 && state.automation8_error) {
    return std::unexpected(*state.automation8_error);
  }
  if (state.create_gives_null) return nullptr;
  state.connection_timeout_ms.reset();
  state.transaction_timeout_ms.reset();
  return std::make_unique<SimAutomationClient>(desktop_, clock_, automation_class);
}

}  // namespace sh::sim

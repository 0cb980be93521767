#include "ui/automation_session.h"

#include <algorithm>
#include <utility>

#include "common/error_text.h"
#include "ui/element_record.h"

namespace sh {
namespace {

std::expected<std::unique_ptr<os::AutomationClient>, OsError> create_client(os::Automation& automation) {
  auto client = automation.create_automation(os::AutomationClass::cui_automation8);
  if (client && *client) return client;
  return automation.create_automation(os::AutomationClass::cui_automation);
}

}  // namespace

bool any_window_hung(os::Windowing& windowing, std::initializer_list<os::WindowHandle> windows) {
  return std::ranges::any_of(
      windows, [&](os::WindowHandle window) { return window != 0 && windowing.is_hung_app_window(window); });
}

AutomationSession::AutomationSession(AutomationSession&& other) noexcept
    : automation_(std::exchange(other.automation_, nullptr)),
      client_(std::move(other.client_)),
      cache_(std::move(other.cache_)),
      timed_out_(other.timed_out_) {}

AutomationSession::~AutomationSession() {
  cache_.reset();
  client_.reset();
  if (automation_ != nullptr) automation_->uninitialize_apartment();
}

OwnedElement AutomationSession::element_from_handle(os::WindowHandle window) {
  if (timed_out_) return nullptr;
  return obtained(client_->element_from_handle(window, *cache_));
}

OwnedElement AutomationSession::element_from_point(Point point) {
  if (timed_out_) return nullptr;
  return obtained(client_->element_from_point(point, *cache_));
}

OwnedElement AutomationSession::focused_element() {
  if (timed_out_) return nullptr;
  return obtained(client_->focused_element(*cache_));
}

OwnedElement AutomationSession::obtained(os::ElementResult result) {
  if (result) return std::move(*result);
  if (result.error().code == os::kAutomationTimeout) timed_out_ = true;
  return nullptr;
}

std::expected<AutomationSession, std::string> open_automation(os::Automation& automation) {
  if (const auto initialized = automation.initialize_apartment(); !initialized) {
    return std::unexpected(os_error_text(initialized.error()));
  }
  // From here on the session balances the initialisation, also when creation fails.
  AutomationSession session(automation);
  auto client = create_client(automation);
  if (!client) return std::unexpected(os_error_text(client.error()));
  if (!*client) return std::unexpected("CoCreateInstance gave no UI Automation object");
  session.client_ = std::move(*client);
  static_cast<void>(session.client_->set_connection_timeout(kProviderTimeoutMs));
  static_cast<void>(session.client_->set_transaction_timeout(kProviderTimeoutMs));
  auto cache = session.client_->create_cache_request(kElementRecordProperties);
  if (!cache) return std::unexpected(os_error_text(cache.error()));
  if (!*cache) return std::unexpected("CreateCacheRequest gave no cache request");
  session.cache_ = std::move(*cache);
  return session;
}

}  // namespace sh

#include "ui/automation_session.h"

#include <utility>

#include "common/error_text.h"

namespace sh {

OwnedElement obtained(os::ElementResult result) {
  if (!result) return nullptr;
  return std::move(*result);
}

AutomationSession::AutomationSession(AutomationSession&& other) noexcept
    : automation_(std::exchange(other.automation_, nullptr)), client_(std::move(other.client_)) {}

AutomationSession::~AutomationSession() {
  client_.reset();
  if (automation_ != nullptr) automation_->uninitialize_apartment();
}

std::expected<AutomationSession, std::string> open_automation(os::Automation& automation) {
  if (const auto initialized = automation.initialize_apartment(); !initialized) {
    return std::unexpected(os_error_text(initialized.error()));
  }
  // From here on the session balances the initialisation, also when creation fails.
  AutomationSession session(automation);
  auto client = automation.create_automation();
  if (!client) return std::unexpected(os_error_text(client.error()));
  if (!*client) return std::unexpected("CoCreateInstance gave no UI Automation object");
  session.client_ = std::move(*client);
  return session;
}

}  // namespace sh

#include <optional>

#include <nlohmann/json.hpp>

#include "desktop/session_state.h"
#include "desktop/window_lookup.h"
#include "ui/automation_session.h"
#include "ui/element_record.h"
#include "ui/inspection_reply.h"
#include "ui/ui_inspection.h"

namespace sh {
namespace {

std::optional<nlohmann::json> window_ui_by_automation(os::Windowing& windowing, os::Automation& automation,
                                                      os::WindowHandle target) {
  // The focused element lies in the foreground window, which may not be the target.
  if (any_window_hung(windowing, {target, windowing.foreground_window()})) return std::nullopt;
  auto session = open_automation(automation);
  if (!session) return std::nullopt;

  OwnedElement window_element = session->element_from_handle(target);
  if (!window_element) return std::nullopt;
  // The focus of the whole desktop, which may lie outside the target.
  OwnedElement focused = session->focused_element();
  if (!focused) focused = window_element->add_reference();

  const os::WindowHandle focus = focused->cached_native_window_handle().value_or(0);
  nlohmann::json reply = session_members();
  reply["focusedElement"] = element_record(*focused, target, focus);
  reply["windowElement"] = element_record(*window_element, target, focus);
  add_automation_answer_members(reply);
  return reply;
}

nlohmann::json window_ui_by_windows(os::Windowing& windowing, os::WindowHandle target) {
  // Only a focus inside the target counts; otherwise the target stands for it.
  os::WindowHandle focus = target;
  if (const auto thread = windowing.foreground_thread_info(); thread && thread->focus != 0) {
    if (thread->focus == target || windowing.is_child(target, thread->focus)) focus = thread->focus;
  }
  nlohmann::json reply = session_members();
  reply["focusedElement"] = window_element_record(windowing, focus, target, focus);
  reply["windowElement"] = window_element_record(windowing, target, target, focus);
  add_window_answer_members(reply, windowing, target, focus);
  return reply;
}

}  // namespace

JsonReply window_ui(os::Windowing& windowing, os::Automation& automation,
                    const std::optional<std::string>& window_id,
                    const std::optional<std::string>& title_query) {
  const auto found = find_window(windowing, window_id, title_query);
  if (!found) return std::unexpected(found.error());
  const os::WindowHandle target = *found ? (*found)->handle : windowing.foreground_window();
  if (target == 0) return std::unexpected("Window not found");
  if (auto reply = window_ui_by_automation(windowing, automation, target)) return std::move(*reply);
  return window_ui_by_windows(windowing, target);
}

}  // namespace sh

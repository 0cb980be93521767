#include <optional>

#include <nlohmann/json.hpp>

#include "desktop/session_state.h"
#include "ui/automation_session.h"
#include "ui/element_record.h"
#include "ui/inspection_reply.h"
#include "ui/ui_inspection.h"

namespace sh {
namespace {

std::optional<nlohmann::json> focused_ui_by_automation(os::Windowing& windowing, os::Automation& automation) {
  const os::WindowHandle target = windowing.foreground_window();
  // The focused element lies in the foreground window too.
  if (any_window_hung(windowing, {target})) return std::nullopt;
  auto session = open_automation(automation);
  if (!session) return std::nullopt;

  OwnedElement window_element = target != 0 ? session->element_from_handle(target) : nullptr;
  if (!window_element) window_element = session->focused_element();
  if (!window_element) return std::nullopt;
  OwnedElement focused = session->focused_element();
  if (!focused) focused = window_element->add_reference();

  const os::WindowHandle focus = focused->cached_native_window_handle().value_or(0);
  nlohmann::json reply = session_state_of(windowing, target);
  reply["focusedElement"] = element_record(*focused, target, focus);
  reply["windowElement"] = element_record(*window_element, target, focus);
  add_automation_answer_members(reply);
  return reply;
}

nlohmann::json focused_ui_by_windows(os::Windowing& windowing) {
  const os::WindowHandle foreground = windowing.foreground_window();
  const auto thread = windowing.foreground_thread_info();
  const os::WindowHandle target = thread && thread->active != 0 ? thread->active : foreground;
  const os::WindowHandle focus = thread && thread->focus != 0 ? thread->focus : target;

  nlohmann::json reply = session_state_of(windowing, foreground);
  reply["focusedElement"] = window_element_record(windowing, focus, target, focus);
  reply["windowElement"] = window_element_record(windowing, target, target, focus);
  add_window_answer_members(reply, windowing, target, focus);
  return reply;
}

}  // namespace

nlohmann::json focused_ui(os::Windowing& windowing, os::Automation& automation) {
  if (auto reply = focused_ui_by_automation(windowing, automation)) return std::move(*reply);
  return focused_ui_by_windows(windowing);
}

}  // namespace sh

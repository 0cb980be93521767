#include "ui/element_record.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "common/json_or_null.h"
#include "common/text.h"
#include "desktop/rect_json.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

std::optional<std::string> property_text(const std::expected<std::u16string, OsError>& units) {
  if (!units) return std::nullopt;
  return system_text(*units);
}

}  // namespace

const char* window_control_type(os::WindowHandle window, os::WindowHandle target, os::WindowHandle focus) {
  if (window == target) return "ControlType.Window";
  if (window == focus) return "ControlType.Document";
  return "ControlType.Pane";
}

nlohmann::json element_record(os::AutomationElement& element, os::WindowHandle target,
                              os::WindowHandle focus) {
  const auto native_handle = element.cached_native_window_handle();
  const auto bounds = element.cached_bounding_rectangle();
  const auto name = property_text(element.cached_name());
  const auto automation_id = property_text(element.cached_automation_id());
  const auto class_name = property_text(element.cached_class_name());
  const auto control_type = property_text(element.cached_localized_control_type());
  const auto framework_id = property_text(element.cached_framework_id());
  const auto process_id = element.cached_process_id();
  const auto has_focus = element.cached_has_keyboard_focus();
  const auto focusable = element.cached_is_keyboard_focusable();
  const auto enabled = element.cached_is_enabled();

  const os::WindowHandle handle = native_handle.value_or(0);
  return nlohmann::json{
      {"name", json_or_null(name)},
      {"automationId", json_or_null(automation_id)},
      {"className", json_or_null(class_name)},
      {"controlType", control_type ? "ControlType." + *control_type
                                   : std::string(window_control_type(handle, target, focus))},
      {"frameworkId", framework_id.value_or("UIA")},
      {"processId", process_id.value_or(0)},
      {"processName", nullptr},
      {"nativeWindowHandle", handle != 0 ? nlohmann::json(handle_id(handle)) : nlohmann::json(nullptr)},
      {"hasKeyboardFocus", has_focus.value_or(false)},
      {"isKeyboardFocusable", focusable.value_or(false)},
      {"isEnabled", enabled.value_or(false)},
      {"value", nullptr},
      {"boundingRect", json_or_null(bounds, rect_json)},
  };
}

nlohmann::json window_element_record(os::Windowing& windowing, os::WindowHandle window,
                                     os::WindowHandle target, os::WindowHandle focus) {
  if (window == 0) return nullptr;
  const auto bounds = windowing.window_rect(window);
  const auto class_name = read_class_name(windowing, window);
  const auto title = read_window_title(windowing, window);
  return nlohmann::json{
      {"name", json_or_null(title)},
      {"className", json_or_null(class_name)},
      {"controlType", window_control_type(window, target, focus)},
      {"frameworkId", "Win32"},
      {"processId", windowing.window_process_id(window)},
      {"processName", nullptr},
      {"nativeWindowHandle", handle_id(window)},
      {"hasKeyboardFocus", window == focus},
      {"isKeyboardFocusable", true},
      {"isEnabled", true},
      {"value", nullptr},
      {"boundingRect", json_or_null(bounds, rect_json)},
  };
}

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "os/automation.h"
#include "os/windowing.h"

namespace sh {

// The JSON description of user-interface elements, relative to the request's target window
// (`target`) and its focus or point window (`focus`).

// "ControlType.Window" for the target window, else "ControlType.Document" for the focus
// window, else "ControlType.Pane". Plain handle comparisons: a handle of 0 matches a focus of 0.
const char* window_control_type(os::WindowHandle window, os::WindowHandle target, os::WindowHandle focus);

// The properties an element record reads: the ones its look-up fetches with the element.
inline constexpr os::ElementProperty kElementRecordProperties[] = {
    os::ElementProperty::native_window_handle,
    os::ElementProperty::bounding_rectangle,
    os::ElementProperty::name,
    os::ElementProperty::automation_id,
    os::ElementProperty::class_name,
    os::ElementProperty::localized_control_type,
    os::ElementProperty::framework_id,
    os::ElementProperty::process_id,
    os::ElementProperty::has_keyboard_focus,
    os::ElementProperty::is_keyboard_focusable,
    os::ElementProperty::is_enabled,
};

// The record of a UI Automation element from the properties its look-up fetched: no call goes to
// the element's provider. A property that is missing leaves its member at its fallback (null
// text, false, process id 0, null rectangle, framework "UIA", the control type of the element's
// native handle).
nlohmann::json element_record(os::AutomationElement& element, os::WindowHandle target,
                              os::WindowHandle focus);

// The record of a window read with plain window calls (no `automationId` member, framework
// "Win32", enabled and focusable); null for window 0.
nlohmann::json window_element_record(os::Windowing& windowing, os::WindowHandle window,
                                     os::WindowHandle target, os::WindowHandle focus);

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "os/windowing.h"

namespace sh {

// Members shared by the inspection replies.

// A UI Automation answer: empty window lists and `uia` true.
void add_automation_answer_members(nlohmann::json& reply);

// A window-handle answer: the target's child windows and the focus window's ancestor.
void add_window_answer_members(nlohmann::json& reply, os::Windowing& windowing, os::WindowHandle target,
                               os::WindowHandle focus);

}  // namespace sh

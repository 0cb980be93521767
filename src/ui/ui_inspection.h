#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/json_reply.h"
#include "os/automation.h"
#include "os/windowing.h"

namespace sh {

// The three inspection workers. Each first asks UI Automation (an answer with `uia` true) and,
// when COM, the automation object or the first element cannot be had, answers from window
// handles alone (no `uia` member, with the target's child windows and the focus window's
// ancestor). So does a request about a window that the system reports hung (the target, and the
// foreground window or the window at the point whose elements it would read), without asking UI
// Automation at all. A look-up that times out fails like any other, and no look-up follows it in
// that request (AutomationSession). No UI Automation error reaches the client.
// Every element, the automation object and COM are released before the worker returns.

// GET /focused-ui: the element with keyboard focus and the foreground window. Cannot fail.
nlohmann::json focused_ui(os::Windowing& windowing, os::Automation& automation);

// POST /window-ui: the desktop's focused element seen from the requested window, found as
// find_window does, else from the foreground window; "Window not found" when there is neither.
JsonReply window_ui(os::Windowing& windowing, os::Automation& automation,
                    const std::optional<std::string>& window_id,
                    const std::optional<std::string>& title_query);

// POST /ui-at-point: the element at a screen point and the requested window, found as
// find_window does, else the top-level window at the point, else the foreground window;
// "Window not found" when there is none.
JsonReply ui_at_point(os::Windowing& windowing, os::Automation& automation, std::int32_t x, std::int32_t y,
                      const std::optional<std::string>& window_id,
                      const std::optional<std::string>& title_query);

}  // namespace sh

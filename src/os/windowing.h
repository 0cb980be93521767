#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "os/types.h"

namespace sh::os {

// What GetGUIThreadInfo reports about a GUI thread's windows; 0 where it names none.
struct GuiThreadInfo {
  WindowHandle active = 0;  // hwndActive
  WindowHandle focus = 0;   // hwndFocus
};

// The window manager of the interactive desktop. Called on the runtime thread only.
class Windowing {
 public:
  virtual ~Windowing() = default;

  // Top-level windows in the system's order (EnumWindows).
  virtual std::expected<std::vector<WindowHandle>, OsError> enumerate_top_level() = 0;
  virtual bool is_visible(WindowHandle window) = 0;
  // GetWindowTextLengthW: 0 or negative when there is no title.
  virtual std::int32_t window_text_length(WindowHandle window) = 0;
  // GetWindowTextW into a buffer of `capacity` units: the units copied, empty when none.
  virtual std::u16string window_text(WindowHandle window, std::int32_t capacity) = 0;
  // GetClassNameW into a buffer of `capacity` units: the units copied, empty when none.
  virtual std::u16string class_name(WindowHandle window, std::int32_t capacity) = 0;
  virtual std::optional<Rect> window_rect(WindowHandle window) = 0;
  // GetWindowThreadProcessId: the owning process id, 0 when the call reports nothing.
  virtual std::uint32_t window_process_id(WindowHandle window) = 0;
  // GetWindowThreadProcessId's result: the thread that created the window, 0 when it has gone.
  virtual std::uint32_t window_thread_id(WindowHandle window) = 0;
  // IsHungAppWindow: whether the system considers the window's thread not responding (it has not
  // taken its messages for about 5 seconds).
  virtual bool is_hung_app_window(WindowHandle window) = 0;
  // GetForegroundWindow: 0 when no window has the foreground.
  virtual WindowHandle foreground_window() = 0;
  virtual bool set_foreground_window(WindowHandle window) = 0;
  // ShowWindowAsync with a show command (SW_RESTORE is 9); the result is not reported.
  virtual void show_window_async(WindowHandle window, std::int32_t show_command) = 0;
  // GetAncestor with GA_ROOT: 0 when the window has none (or has gone).
  virtual WindowHandle root_ancestor(WindowHandle window) = 0;
  // IsChild: whether `window` is a descendant of `parent`.
  virtual bool is_child(WindowHandle parent, WindowHandle window) = 0;
  // WindowFromPoint: the window under a screen point, 0 when there is none.
  virtual WindowHandle window_from_point(Point point) = 0;
  // GetGUIThreadInfo of the foreground thread (thread id 0); none when the call fails.
  virtual std::optional<GuiThreadInfo> foreground_thread_info() = 0;
  // EnumChildWindows: calls `visit` with each descendant of `parent` in the system's order
  // until `visit` returns false. Whether the system reported a failure is not told.
  virtual void enumerate_children(WindowHandle parent, const std::function<bool(WindowHandle)>& visit) = 0;
};

}  // namespace sh::os

#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "os/types.h"

namespace sh::sim {

// How the thread of a window answers its messages. The window calls of the simulated desktop
// always answer; the UI Automation calls to the elements of a window that does not respond
// time out, and IsHungAppWindow reports the window once the system has noticed (on Windows after
// about 5 seconds without taking messages).
enum class SimResponsiveness { responding, not_responding, reported_hung };

struct SimWindow {
  os::WindowHandle handle = 0;
  os::WindowHandle parent = 0;  // 0 for a top-level window
  std::u16string title;
  std::u16string class_name;
  Rect rect;  // screen coordinates, also for child windows
  std::uint32_t process_id = 0;
  bool visible = true;               // the window's own style; shown only when its ancestors are too
  std::uint32_t color = 0xFF808080;  // fill colour, 0xAARRGGBB
  bool rect_fails = false;           // GetWindowRect fails
  std::uint32_t thread_id = 0;       // the thread that created the window
  SimResponsiveness responsiveness = SimResponsiveness::responding;  // of a top-level window's thread
};

struct SimMonitor {
  os::MonitorHandle handle = 0;
  Rect monitor;
  Rect work;
  bool primary = false;
  std::u16string device;    // GDI device name; only its first 32 units are reported
  bool info_fails = false;  // GetMonitorInfoW fails for this monitor
};

// One ShowWindowAsync request, in the order they were made.
struct SimShowCall {
  os::WindowHandle window = 0;
  std::int32_t show_command = 0;
  friend bool operator==(const SimShowCall&, const SimShowCall&) = default;
};

// A window destroyed while a request runs: its next `title_reads_before` title reads succeed,
// then the following one (a GetWindowTextLengthW) finds it gone.
struct SimVanishingWindow {
  os::WindowHandle window = 0;
  std::uint32_t title_reads_before = 0;
};

// The window manager's calls around which a request's rules fix an order.
enum class SimWindowsCall { enum_windows, get_foreground_window, show_window_async, set_foreground_window };

struct SimWindowsState;

// The desktop changing while a request runs (a window opening or closing, the foreground moving),
// just before the first call of kind `before` once every earlier scripted change has happened.
struct SimWindowsChange {
  SimWindowsCall before = SimWindowsCall::enum_windows;
  std::function<void(SimWindowsState&)> change;
};

// Windows, monitors, foreground and focus, and their failures. `windows` holds top-level windows
// in z-order, topmost first; child windows (parent set) may stand anywhere in the list and are
// never enumerated as top-level windows.
struct SimWindowsState {
  std::vector<SimMonitor> monitors;
  std::vector<SimWindow> windows;
  os::WindowHandle foreground = 0;
  os::WindowHandle focus = 0;  // the window with the keyboard focus
  // GetGUIThreadInfo's hwndActive for the foreground thread; the foreground window when unset.
  std::optional<os::WindowHandle> active;
  bool thread_info_fails = false;  // GetGUIThreadInfo fails
  std::vector<SimShowCall> show_calls;

  std::optional<OsError> enumerate_windows_error;  // EnumWindows fails with this
  std::optional<SimVanishingWindow> vanishing_window;
  bool enumerate_monitors_fails = false;
  std::uint32_t dpi_awareness_calls = 0;       // SetProcessDpiAwarenessContext calls
  std::optional<OsError> dpi_awareness_error;  // they fail with this
  bool set_foreground_refuses = false;

  std::deque<SimWindowsChange> scripted_changes;  // in the order they happen
  // The calls of SimWindowsCall's kinds in order, recorded while set (tests set it).
  std::optional<std::vector<SimWindowsCall>> calls;

  SimWindow* find(os::WindowHandle handle) {
    const auto found = std::ranges::find(windows, handle, &SimWindow::handle);
    return found == windows.end() ? nullptr : &*found;
  }
  const SimWindow* find(os::WindowHandle handle) const {
    const auto found = std::ranges::find(windows, handle, &SimWindow::handle);
    return found == windows.end() ? nullptr : &*found;
  }
};

}  // namespace sh::sim

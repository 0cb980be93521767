#include "os/win32/win32_windowing.h"

#include <windows.h>

#include <cstdint>

#include "os/win32/win32_process.h"

namespace sh::win32 {
namespace {

HWND to_hwnd(os::WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
}

os::WindowHandle to_handle(HWND window) {
  return static_cast<os::WindowHandle>(reinterpret_cast<std::intptr_t>(window));
}

BOOL CALLBACK collect_window(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<os::WindowHandle>*>(list)->push_back(to_handle(window));
  return TRUE;
}

BOOL CALLBACK visit_child(HWND window, LPARAM visit) {
  const auto& visitor = *reinterpret_cast<const std::function<bool(os::WindowHandle)>*>(visit);
  return visitor(to_handle(window)) ? TRUE : FALSE;
}

std::u16string copied_units(const std::vector<wchar_t>& buffer, int copied) {
  if (copied <= 0) return {};
  return std::u16string(buffer.begin(), buffer.begin() + copied);
}

}  // namespace

std::expected<std::vector<os::WindowHandle>, OsError> Win32Windowing::enumerate_top_level() {
  std::vector<os::WindowHandle> windows;
  if (!EnumWindows(collect_window, reinterpret_cast<LPARAM>(&windows))) {
    return std::unexpected(last_error(GetLastError()));
  }
  return windows;
}

bool Win32Windowing::is_visible(os::WindowHandle window) {
  return IsWindowVisible(to_hwnd(window)) != FALSE;
}

std::int32_t Win32Windowing::window_text_length(os::WindowHandle window) {
  return GetWindowTextLengthW(to_hwnd(window));
}

std::u16string Win32Windowing::window_text(os::WindowHandle window, std::int32_t capacity) {
  if (capacity <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity), L'\0');
  return copied_units(buffer, GetWindowTextW(to_hwnd(window), buffer.data(), capacity));
}

std::u16string Win32Windowing::class_name(os::WindowHandle window, std::int32_t capacity) {
  if (capacity <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(capacity), L'\0');
  return copied_units(buffer, GetClassNameW(to_hwnd(window), buffer.data(), capacity));
}

std::optional<Rect> Win32Windowing::window_rect(os::WindowHandle window) {
  RECT rect{};
  if (!GetWindowRect(to_hwnd(window), &rect)) return std::nullopt;
  return Rect{rect.left, rect.top, rect.right, rect.bottom};
}

std::uint32_t Win32Windowing::window_process_id(os::WindowHandle window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(to_hwnd(window), &process_id);
  return process_id;
}

std::uint32_t Win32Windowing::window_thread_id(os::WindowHandle window) {
  return GetWindowThreadProcessId(to_hwnd(window), nullptr);
}

bool Win32Windowing::is_hung_app_window(os::WindowHandle window) {
  return IsHungAppWindow(to_hwnd(window)) != FALSE;
}

os::WindowHandle Win32Windowing::foreground_window() {
  return to_handle(GetForegroundWindow());
}

bool Win32Windowing::set_foreground_window(os::WindowHandle window) {
  return SetForegroundWindow(to_hwnd(window)) != FALSE;
}

void Win32Windowing::show_window_async(os::WindowHandle window, std::int32_t show_command) {
  ShowWindowAsync(to_hwnd(window), show_command);
}

os::WindowHandle Win32Windowing::root_ancestor(os::WindowHandle window) {
  return to_handle(GetAncestor(to_hwnd(window), GA_ROOT));
}

bool Win32Windowing::is_child(os::WindowHandle parent, os::WindowHandle window) {
  return IsChild(to_hwnd(parent), to_hwnd(window)) != FALSE;
}

os::WindowHandle Win32Windowing::window_from_point(Point point) {
  return to_handle(WindowFromPoint(POINT{point.x, point.y}));
}

std::optional<os::GuiThreadInfo> Win32Windowing::foreground_thread_info() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(0, &info)) return std::nullopt;
  return os::GuiThreadInfo{.active = to_handle(info.hwndActive), .focus = to_handle(info.hwndFocus)};
}

void Win32Windowing::enumerate_children(os::WindowHandle parent,
                                        const std::function<bool(os::WindowHandle)>& visit) {
  EnumChildWindows(to_hwnd(parent), visit_child, reinterpret_cast<LPARAM>(&visit));
}

}  // namespace sh::win32

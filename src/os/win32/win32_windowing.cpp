#include "os/win32/win32_windowing.h"

namespace sh::win32 {

std::expected<std::vector<os::WindowHandle>, os::OsError> Win32Windowing::enumerate_top_level() {
  return {};
}
bool Win32Windowing::is_visible(os::WindowHandle) {
  return {};
}
std::int32_t Win32Windowing::window_text_length(os::WindowHandle) {
  return {};
}
std::u16string Win32Windowing::window_text(os::WindowHandle, std::int32_t) {
  return {};
}
std::u16string Win32Windowing::class_name(os::WindowHandle, std::int32_t) {
  return {};
}
std::optional<os::Rect> Win32Windowing::window_rect(os::WindowHandle) {
  return {};
}
std::uint32_t Win32Windowing::window_process_id(os::WindowHandle) {
  return {};
}
os::WindowHandle Win32Windowing::foreground_window() {
  return {};
}
bool Win32Windowing::set_foreground_window(os::WindowHandle) {
  return {};
}
void Win32Windowing::show_window_async(os::WindowHandle, std::int32_t) {}

}  // namespace sh::win32

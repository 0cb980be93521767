#include "os/sim/sim_windowing.h"

namespace sh::sim {

std::expected<std::vector<os::WindowHandle>, os::OsError> SimWindowing::enumerate_top_level() {
  return {};
}
bool SimWindowing::is_visible(os::WindowHandle) {
  return {};
}
std::int32_t SimWindowing::window_text_length(os::WindowHandle) {
  return {};
}
std::u16string SimWindowing::window_text(os::WindowHandle, std::int32_t) {
  return {};
}
std::u16string SimWindowing::class_name(os::WindowHandle, std::int32_t) {
  return {};
}
std::optional<os::Rect> SimWindowing::window_rect(os::WindowHandle) {
  return {};
}
std::uint32_t SimWindowing::window_process_id(os::WindowHandle) {
  return {};
}
os::WindowHandle SimWindowing::foreground_window() {
  return {};
}
bool SimWindowing::set_foreground_window(os::WindowHandle) {
  return {};
}
void SimWindowing::show_window_async(os::WindowHandle, std::int32_t) {}

}  // namespace sh::sim

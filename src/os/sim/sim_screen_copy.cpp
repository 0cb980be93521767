#include "os/sim/sim_screen_copy.h"

namespace sh::sim {

os::GdiHandle SimScreenCopy::get_screen_dc() {
  return {};
}
void SimScreenCopy::release_screen_dc(os::GdiHandle) {}
os::GdiHandle SimScreenCopy::create_compatible_dc(os::GdiHandle) {
  return {};
}
void SimScreenCopy::delete_dc(os::GdiHandle) {}
os::DibSection SimScreenCopy::create_dib_section(os::GdiHandle, std::int32_t, std::int32_t) {
  return {};
}
os::GdiHandle SimScreenCopy::select_object(os::GdiHandle, os::GdiHandle) {
  return {};
}
void SimScreenCopy::delete_object(os::GdiHandle) {}
bool SimScreenCopy::bit_blt(os::GdiHandle, std::int32_t, std::int32_t, os::GdiHandle, std::int32_t,
                            std::int32_t) {
  return {};
}
std::optional<os::CursorInfo> SimScreenCopy::cursor_info() {
  return {};
}
std::optional<os::IconInfo> SimScreenCopy::icon_info(os::GdiHandle) {
  return {};
}
bool SimScreenCopy::draw_icon(os::GdiHandle, std::int32_t, std::int32_t, os::GdiHandle) {
  return {};
}

}  // namespace sh::sim

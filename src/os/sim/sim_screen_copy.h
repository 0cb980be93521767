#pragma once

#include "os/screen_copy.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// GDI over the simulated desktop: BitBlt paints the windows (sim_framebuffer.h) into the DIB
// section, every object handed out is tracked in SimGdiState, and misuse is recorded there.
class SimScreenCopy final : public os::ScreenCopy {
 public:
  explicit SimScreenCopy(SimDesktop& desktop) : desktop_(desktop) {}
  os::GdiHandle get_screen_dc() override;
  void release_screen_dc(os::GdiHandle dc) override;
  os::GdiHandle create_compatible_dc(os::GdiHandle dc) override;
  void delete_dc(os::GdiHandle dc) override;
  os::DibSection create_dib_section(os::GdiHandle dc, std::int32_t width, std::int32_t height) override;
  os::GdiHandle select_object(os::GdiHandle dc, os::GdiHandle object) override;
  void delete_object(os::GdiHandle object) override;
  bool bit_blt(os::GdiHandle memory_dc, std::int32_t width, std::int32_t height, os::GdiHandle screen_dc,
               std::int32_t x, std::int32_t y) override;
  std::optional<os::CursorInfo> cursor_info() override;
  std::optional<os::IconInfo> icon_info(os::GdiHandle cursor) override;
  bool draw_icon(os::GdiHandle dc, std::int32_t x, std::int32_t y, os::GdiHandle cursor) override;

 private:
  SimDesktop& desktop_;
};

}  // namespace sh::sim

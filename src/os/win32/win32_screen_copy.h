#pragma once

#include "os/screen_copy.h"

namespace sh::win32 {

// GDI of the interactive desktop, each operation one Win32 call.
class Win32ScreenCopy final : public os::ScreenCopy {
 public:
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
};

}  // namespace sh::win32

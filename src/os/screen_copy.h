#pragma once

#include <cstdint>
#include <optional>

#include "os/types.h"

namespace sh::os {

struct DibSection {
  GdiHandle bitmap = 0;          // 0 when creation failed
  std::uint8_t* bits = nullptr;  // the top-down 32-bit pixel memory
  std::uint32_t last_error = 0;  // the thread's last error after the call
};

struct CursorInfo {
  std::uint32_t flags = 0;  // CURSOR_SHOWING is 1
  GdiHandle cursor = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct IconInfo {
  std::int32_t hotspot_x = 0;
  std::int32_t hotspot_y = 0;
  GdiHandle color_bitmap = 0;
  GdiHandle mask_bitmap = 0;
};

// GDI screen copying, one call per operation. Thread-safe: objects are used only by the
// thread that created them.
class ScreenCopy {
 public:
  virtual ~ScreenCopy() = default;

  // GetDC(NULL): 0 on failure.
  virtual GdiHandle get_screen_dc() = 0;
  virtual void release_screen_dc(GdiHandle dc) = 0;
  // CreateCompatibleDC: 0 on failure.
  virtual GdiHandle create_compatible_dc(GdiHandle dc) = 0;
  virtual void delete_dc(GdiHandle dc) = 0;
  // CreateDIBSection of a 32-bit top-down RGB bitmap of width x height.
  virtual DibSection create_dib_section(GdiHandle dc, std::int32_t width, std::int32_t height) = 0;
  // SelectObject: the previously selected object, 0 on failure.
  virtual GdiHandle select_object(GdiHandle dc, GdiHandle object) = 0;
  virtual void delete_object(GdiHandle object) = 0;
  // BitBlt SRCCOPY from the screen DC at (x, y) into the memory DC at (0, 0).
  virtual bool bit_blt(GdiHandle memory_dc, std::int32_t width, std::int32_t height, GdiHandle screen_dc,
                       std::int32_t x, std::int32_t y) = 0;
  virtual std::optional<CursorInfo> cursor_info() = 0;
  virtual std::optional<IconInfo> icon_info(GdiHandle cursor) = 0;
  // DrawIconEx at (x, y), natural size, DI_NORMAL.
  virtual bool draw_icon(GdiHandle dc, std::int32_t x, std::int32_t y, GdiHandle cursor) = 0;
};

}  // namespace sh::os

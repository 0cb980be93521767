#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "os/types.h"

namespace sh::os {

// The handle value (HANDLE)-1 that some GDI and cursor calls hand out instead of a real object.
inline constexpr GdiHandle invalid_gdi_handle = ~GdiHandle{0};

inline constexpr std::uint32_t cursor_showing_flag = 1;  // CURSOR_SHOWING

struct DibSection {
  GdiHandle bitmap = 0;          // 0 or invalid_gdi_handle when creation failed
  std::uint8_t* bits = nullptr;  // the top-down 32-bit pixel memory
  OsError last_error;            // the thread's last error right after the call; code 0 when none
};

struct CursorInfo {
  std::uint32_t flags = 0;
  GdiHandle cursor = 0;
  std::int32_t x = 0;  // the cursor's screen position
  std::int32_t y = 0;
};

struct IconInfo {
  std::int32_t hotspot_x = 0;
  std::int32_t hotspot_y = 0;
  GdiHandle color_bitmap = 0;  // created by the call; the caller deletes it
  GdiHandle mask_bitmap = 0;   // likewise
};

// GDI screen copying, one call per operation. Thread-safe; the objects a thread creates are
// used only by that thread.
class ScreenCopy {
 public:
  virtual ~ScreenCopy() = default;

  // GetDC(NULL): 0 on failure.
  virtual GdiHandle get_screen_dc() = 0;
  // ReleaseDC(NULL, dc).
  virtual void release_screen_dc(GdiHandle dc) = 0;
  // CreateCompatibleDC: 0 on failure.
  virtual GdiHandle create_compatible_dc(GdiHandle dc) = 0;
  virtual void delete_dc(GdiHandle dc) = 0;
  // CreateDIBSection of a 32-bit, top-down, uncompressed bitmap of width x height
  // (DIB_RGB_COLORS, no file mapping).
  virtual DibSection create_dib_section(GdiHandle dc, std::int32_t width, std::int32_t height) = 0;
  // SelectObject: the object selected before, 0 on failure.
  virtual GdiHandle select_object(GdiHandle dc, GdiHandle object) = 0;
  virtual void delete_object(GdiHandle object) = 0;
  // BitBlt SRCCOPY of width x height from the screen DC at (x, y) into the memory DC at (0, 0).
  virtual bool bit_blt(GdiHandle memory_dc, std::int32_t width, std::int32_t height, GdiHandle screen_dc,
                       std::int32_t x, std::int32_t y) = 0;
  // GetCursorInfo; none when the call fails.
  virtual std::optional<CursorInfo> cursor_info() = 0;
  // GetIconInfo; none when the call fails.
  virtual std::optional<IconInfo> icon_info(GdiHandle cursor) = 0;
  // DrawIconEx at (x, y) in the cursor's own size, DI_NORMAL.
  virtual bool draw_icon(GdiHandle dc, std::int32_t x, std::int32_t y, GdiHandle cursor) = 0;

  // Lives exactly as long as this facility. Per-thread caches of its objects keep a weak
  // reference, so a cache that outlives the facility drops its objects instead of releasing them
  // through a facility that is gone, and never mistakes a new facility at the same address for it.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<const void> lifetime_ = std::make_shared<char>();
};

}  // namespace sh::os

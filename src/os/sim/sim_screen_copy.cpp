#include "os/sim/sim_screen_copy.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "os/sim/sim_framebuffer.h"

namespace sh::sim {
namespace {

using Kind = SimGdiObject::Kind;

// The 1 x 1 bitmap that a new memory DC holds; a stock object, never deleted.
constexpr os::GdiHandle kStockBitmap = 0x0F;

os::GdiHandle add_object(SimGdiState& gdi, SimGdiObject object) {
  const os::GdiHandle handle = gdi.next_handle++;
  gdi.objects.emplace(handle, std::move(object));
  return handle;
}

SimGdiObject* find_object(SimGdiState& gdi, os::GdiHandle handle, Kind kind) {
  const auto found = gdi.objects.find(handle);
  if (found == gdi.objects.end() || found->second.kind != kind) return nullptr;
  return &found->second;
}

// The DIB section selected into a memory DC, or none.
SimGdiObject* selected_dib(SimGdiState& gdi, os::GdiHandle memory_dc) {
  const SimGdiObject* dc = find_object(gdi, memory_dc, Kind::memory_dc);
  return dc == nullptr ? nullptr : find_object(gdi, dc->selected, Kind::dib_section);
}

bool is_selected_anywhere(const SimGdiState& gdi, os::GdiHandle object) {
  return std::ranges::any_of(gdi.objects, [object](const auto& entry) {
    return entry.second.kind == Kind::memory_dc && entry.second.selected == object;
  });
}

void misuse(SimGdiState& gdi, std::string call, os::GdiHandle handle) {
  gdi.misuse.push_back(std::move(call) + " " + std::to_string(handle));
}

}  // namespace

os::GdiHandle SimScreenCopy::get_screen_dc() {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.get_dc_fails) return 0;
  ++gdi.counters.screen_dcs;
  return add_object(gdi, {.kind = Kind::screen_dc});
}

void SimScreenCopy::release_screen_dc(os::GdiHandle dc) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (find_object(gdi, dc, Kind::screen_dc) == nullptr) return misuse(gdi, "ReleaseDC", dc);
  gdi.objects.erase(dc);
}

os::GdiHandle SimScreenCopy::create_compatible_dc(os::GdiHandle dc) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.create_compatible_dc_fails) return 0;
  if (find_object(gdi, dc, Kind::screen_dc) == nullptr) {
    misuse(gdi, "CreateCompatibleDC", dc);
    return 0;
  }
  ++gdi.counters.memory_dcs;
  return add_object(gdi, {.kind = Kind::memory_dc, .selected = kStockBitmap});
}

void SimScreenCopy::delete_dc(os::GdiHandle dc) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (find_object(gdi, dc, Kind::memory_dc) == nullptr) return misuse(gdi, "DeleteDC", dc);
  gdi.objects.erase(dc);
}

os::DibSection SimScreenCopy::create_dib_section(os::GdiHandle dc, std::int32_t width, std::int32_t height) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.create_dib_section_error) return {.last_error = *gdi.create_dib_section_error};
  if (find_object(gdi, dc, Kind::memory_dc) == nullptr) misuse(gdi, "CreateDIBSection", dc);
  if (width <= 0 || height <= 0) return {.last_error = {87, false, "The parameter is incorrect.\r\n"}};
  ++gdi.counters.dib_sections;
  SimGdiObject dib{.kind = Kind::dib_section, .width = width, .height = height};
  dib.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
  const os::GdiHandle handle = add_object(gdi, std::move(dib));
  if (gdi.dib_section_without_bits) return {.bitmap = handle};
  return {.bitmap = handle, .bits = gdi.objects.at(handle).pixels.data()};
}

os::GdiHandle SimScreenCopy::select_object(os::GdiHandle dc, os::GdiHandle object) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.select_object_fails) return 0;
  SimGdiObject* memory_dc = find_object(gdi, dc, Kind::memory_dc);
  const bool selectable = object == kStockBitmap || (find_object(gdi, object, Kind::dib_section) != nullptr &&
                                                     !is_selected_anywhere(gdi, object));
  if (memory_dc == nullptr || !selectable) {
    misuse(gdi, "SelectObject", object);
    return 0;
  }
  return std::exchange(memory_dc->selected, object);
}

void SimScreenCopy::delete_object(os::GdiHandle object) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  const auto found = gdi.objects.find(object);
  const bool bitmap = found != gdi.objects.end() &&
                      (found->second.kind == Kind::dib_section || found->second.kind == Kind::icon_bitmap);
  if (!bitmap || is_selected_anywhere(gdi, object)) return misuse(gdi, "DeleteObject", object);
  gdi.objects.erase(found);
}

bool SimScreenCopy::bit_blt(os::GdiHandle memory_dc, std::int32_t width, std::int32_t height,
                            os::GdiHandle screen_dc, std::int32_t x, std::int32_t y) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.bit_blt_failures > 0) {
    --gdi.bit_blt_failures;
    return false;
  }
  SimGdiObject* dib = selected_dib(gdi, memory_dc);
  if (dib == nullptr || find_object(gdi, screen_dc, Kind::screen_dc) == nullptr) {
    misuse(gdi, "BitBlt", memory_dc);
    return false;
  }
  ++gdi.counters.bit_blts;
  const Rect area{x, y, x + std::min(width, dib->width), y + std::min(height, dib->height)};
  paint_screen(desktop_, area, dib->pixels.data(), std::size_t(dib->width) * 4);
  return true;
}

std::optional<os::CursorInfo> SimScreenCopy::cursor_info() {
  std::lock_guard lock(desktop_.mutex);
  const SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.cursor_info_fails) return std::nullopt;
  const std::uint32_t shown = desktop_.input.cursor_showing ? os::cursor_showing_flag : 0;
  return os::CursorInfo{gdi.cursor_flags.value_or(shown), gdi.cursor.handle, desktop_.input.cursor_x,
                        desktop_.input.cursor_y};
}

std::optional<os::IconInfo> SimScreenCopy::icon_info(os::GdiHandle cursor) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  if (gdi.icon_info_fails || cursor != gdi.cursor.handle) return std::nullopt;
  os::IconInfo icon{gdi.cursor.hotspot_x, gdi.cursor.hotspot_y, 0, 0};
  if (gdi.icon_has_color_bitmap) icon.color_bitmap = add_object(gdi, {.kind = Kind::icon_bitmap});
  icon.mask_bitmap = add_object(gdi, {.kind = Kind::icon_bitmap});
  return icon;
}

bool SimScreenCopy::draw_icon(os::GdiHandle dc, std::int32_t x, std::int32_t y, os::GdiHandle cursor) {
  std::lock_guard lock(desktop_.mutex);
  SimGdiState& gdi = desktop_.capture.gdi;
  SimGdiObject* dib = selected_dib(gdi, dc);
  if (dib == nullptr || cursor != gdi.cursor.handle) return false;
  ++gdi.counters.cursors_drawn;
  const SimCursorShape& shape = gdi.cursor;
  fill_rect({0, 0, dib->width, dib->height}, {x, y, x + shape.width, y + shape.height}, shape.color,
            dib->pixels.data(), std::size_t(dib->width) * 4);
  return true;
}

}  // namespace sh::sim

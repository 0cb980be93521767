#include "capture/gdi_capture.h"

#include <limits>
#include <optional>
#include <utility>

#include "common/error_text.h"

namespace sh {
namespace {

// GDI objects made for one rectangle: the screen DC, a memory DC and the DIB section selected
// into it, whose memory holds the rectangle's pixels in BgraFrame layout.
struct GdiObjectSet {
  Region region;
  os::GdiHandle screen_dc = 0;
  os::GdiHandle memory_dc = 0;
  os::GdiHandle bitmap = 0;
  os::GdiHandle previous_object = 0;  // what selecting the bitmap replaced; restored on release
  const std::uint8_t* bits = nullptr;
  std::size_t byte_size = 0;
};

bool is_real_handle(os::GdiHandle handle) {
  return handle != 0 && handle != os::invalid_gdi_handle;
}

// Releases whatever part of `set` exists, in the reverse order of creation.
void release_objects(os::ScreenCopy& screen_copy, const GdiObjectSet& set) {
  if (set.previous_object != 0) screen_copy.select_object(set.memory_dc, set.previous_object);
  if (set.bitmap != 0) screen_copy.delete_object(set.bitmap);
  if (set.memory_dc != 0) screen_copy.delete_dc(set.memory_dc);
  if (set.screen_dc != 0) screen_copy.release_screen_dc(set.screen_dc);
}

// One thread's GDI objects, for the rectangle it captured last. The objects are released when a
// set for another rectangle replaces them and when the thread ends, through the facility that
// made them, as long as that facility exists.
class GdiCaptureCache {
 public:
  GdiCaptureCache() = default;
  GdiCaptureCache(const GdiCaptureCache&) = delete;
  GdiCaptureCache& operator=(const GdiCaptureCache&) = delete;
  ~GdiCaptureCache() { release(); }

  // The held set when `screen_copy` made it for `region`.
  const GdiObjectSet* find(const os::ScreenCopy& screen_copy, const Region& region) const {
    if (!set_ || set_->region != region || !made_by(screen_copy)) return nullptr;
    return &*set_;
  }

  const GdiObjectSet& replace(os::ScreenCopy& screen_copy, GdiObjectSet set) {
    release();
    owner_ = &screen_copy;
    owner_lifetime_ = screen_copy.lifetime();
    return set_.emplace(set);
  }

 private:
  bool made_by(const os::ScreenCopy& screen_copy) const {
    const std::weak_ptr<const void> lifetime = screen_copy.lifetime();
    return owner_ == &screen_copy && !owner_lifetime_.owner_before(lifetime) &&
           !lifetime.owner_before(owner_lifetime_);
  }

  void release() {
    if (set_ && !owner_lifetime_.expired()) release_objects(*owner_, *set_);
    set_.reset();
  }

  os::ScreenCopy* owner_ = nullptr;
  std::weak_ptr<const void> owner_lifetime_;
  std::optional<GdiObjectSet> set_;
};

GdiCaptureCache& this_thread_cache() {
  thread_local GdiCaptureCache cache;
  return cache;
}

std::expected<std::size_t, std::string> gdi_byte_size(const Region& region) {
  constexpr std::uint64_t kMaxPixels = (std::uint64_t{1} << 62) - 1;
  const std::uint64_t pixels = std::uint64_t(region.width) * std::uint64_t(region.height);
  if (pixels > kMaxPixels || pixels > std::numeric_limits<std::size_t>::max() / 4)
    return std::unexpected("GDI frame dimensions overflow");
  return static_cast<std::size_t>(pixels * 4);
}

std::string dib_section_failure(const os::DibSection& dib) {
  if (!is_real_handle(dib.bitmap) && dib.last_error.code != 0)
    return "CreateDIBSection failed: " + os_error_text(dib.last_error);
  return "CreateDIBSection failed";
}

// Makes the screen DC, memory DC and selected DIB section for `region`; on a failure, what was
// made so far is released again.
std::expected<GdiObjectSet, std::string> create_objects(os::ScreenCopy& screen_copy, const Region& region,
                                                        std::size_t byte_size) {
  GdiObjectSet set{.region = region, .byte_size = byte_size};
  auto fail = [&](std::string text) {
    release_objects(screen_copy, set);
    return std::unexpected(std::move(text));
  };
  set.screen_dc = screen_copy.get_screen_dc();
  if (set.screen_dc == 0) return std::unexpected("GetDC failed for virtual screen");
  set.memory_dc = screen_copy.create_compatible_dc(set.screen_dc);
  if (set.memory_dc == 0) return fail("CreateCompatibleDC failed");
  const os::DibSection dib = screen_copy.create_dib_section(set.memory_dc, region.width, region.height);
  // A bitmap that came without memory is deleted too, so a failed creation leaks nothing.
  if (is_real_handle(dib.bitmap)) set.bitmap = dib.bitmap;
  if (!is_real_handle(dib.bitmap) || dib.bits == nullptr) return fail(dib_section_failure(dib));
  set.bits = dib.bits;
  const os::GdiHandle previous = screen_copy.select_object(set.memory_dc, set.bitmap);
  if (previous == 0) return fail("SelectObject failed");
  set.previous_object = previous;
  return set;
}

// Draws the cursor at its hotspot-corrected place; any failure leaves the copy without it.
void draw_cursor(os::ScreenCopy& screen_copy, const GdiObjectSet& set) {
  const std::optional<os::CursorInfo> cursor = screen_copy.cursor_info();
  if (!cursor || cursor->flags != os::cursor_showing_flag || !is_real_handle(cursor->cursor)) return;
  const std::optional<os::IconInfo> icon = screen_copy.icon_info(cursor->cursor);
  if (!icon) return;
  screen_copy.draw_icon(set.memory_dc, cursor->x - set.region.x - icon->hotspot_x,
                        cursor->y - set.region.y - icon->hotspot_y, cursor->cursor);
  if (is_real_handle(icon->color_bitmap)) screen_copy.delete_object(icon->color_bitmap);
  if (is_real_handle(icon->mask_bitmap)) screen_copy.delete_object(icon->mask_bitmap);
}

std::expected<GdiCopy, std::string> copy_area(os::ScreenCopy& screen_copy, const Region& area,
                                              std::string label) {
  auto pixels = capture_gdi_region(screen_copy, area);
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  return GdiCopy{BgraFrame{std::move(*pixels), static_cast<std::uint32_t>(area.width),
                           static_cast<std::uint32_t>(area.height), std::move(label)},
                 area};
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> capture_gdi_region(
    os::ScreenCopy& screen_copy, const Region& region, std::vector<std::uint8_t> reused_pixels) {
  GdiCaptureCache& cache = this_thread_cache();
  const GdiObjectSet* set = cache.find(screen_copy, region);
  if (set == nullptr) {
    const auto byte_size = gdi_byte_size(region);
    if (!byte_size) return std::unexpected(byte_size.error());
    auto created = create_objects(screen_copy, region, *byte_size);
    if (!created) return std::unexpected(std::move(created.error()));
    set = &cache.replace(screen_copy, *created);
  }
  if (!screen_copy.bit_blt(set->memory_dc, region.width, region.height, set->screen_dc, region.x, region.y))
    return std::unexpected("BitBlt failed");
  draw_cursor(screen_copy, *set);
  reused_pixels.assign(set->bits, set->bits + set->byte_size);
  return reused_pixels;
}

std::expected<GdiCopy, std::string> capture_virtual_screen_gdi(os::Displays& displays,
                                                               os::ScreenCopy& screen_copy,
                                                               std::string label) {
  const Region screen = displays.virtual_screen();
  if (screen.width < 1 || screen.height < 1)
    return std::unexpected("Virtual screen metrics are not available");
  return copy_area(screen_copy, screen, std::move(label));
}

std::expected<GdiCopy, std::string> capture_rect_gdi(os::ScreenCopy& screen_copy, const Rect& bounds,
                                                     std::string label, std::string_view invalid_bounds) {
  const auto area = region_of(bounds);
  if (!area) return std::unexpected(std::string(invalid_bounds));
  return copy_area(screen_copy, *area, std::move(label));
}

}  // namespace sh

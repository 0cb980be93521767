#include "desktop/window_enumeration.h"

#include "common/error_text.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

std::optional<WindowEntry> listed_window(os::Windowing& windowing, os::WindowHandle window) {
  if (!windowing.is_visible(window)) return std::nullopt;
  if (!read_window_title(windowing, window)) return std::nullopt;
  const auto rect = windowing.window_rect(window);
  if (!rect) return std::nullopt;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return std::nullopt;
  return WindowEntry{*rect, window, windowing.window_process_id(window)};
}

}  // namespace

std::expected<std::vector<WindowEntry>, std::string> enumerate_windows(os::Windowing& windowing) {
  auto windows = windowing.enumerate_top_level();
  if (!windows) return std::unexpected(os_error_text(windows.error()));
  std::vector<WindowEntry> entries;
  for (const os::WindowHandle window : *windows) {
    if (auto entry = listed_window(windowing, window)) entries.push_back(*entry);
  }
  return entries;
}

}  // namespace sh

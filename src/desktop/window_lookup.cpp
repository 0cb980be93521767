#include "desktop/window_lookup.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "desktop/window_enumeration.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

// The trimmed argument, or none when it is absent or blank.
std::optional<std::string_view> given(const std::optional<std::string>& argument) {
  if (!argument) return std::nullopt;
  const std::string_view trimmed = trim_unicode_whitespace(*argument);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<WindowEntry> window_with_id(const std::vector<WindowEntry>& entries, std::string_view id) {
  const auto found =
      std::ranges::find_if(entries, [id](const WindowEntry& entry) { return handle_id(entry.handle) == id; });
  if (found == entries.end()) return std::nullopt;
  return *found;
}

std::optional<WindowEntry> window_with_title(os::Windowing& windowing,
                                             const std::vector<WindowEntry>& entries,
                                             std::string_view query) {
  const std::string folded_query = ascii_lower(query);
  for (const WindowEntry& entry : entries) {
    const auto title = read_window_title(windowing, entry.handle);
    if (title && ascii_lower(*title).find(folded_query) != std::string::npos) return entry;
  }
  return std::nullopt;
}

std::optional<WindowEntry> default_window(os::Windowing& windowing, const std::vector<WindowEntry>& entries) {
  const os::WindowHandle foreground = windowing.foreground_window();
  if (foreground != 0) {
    const auto found = std::ranges::find(entries, foreground, &WindowEntry::handle);
    if (found != entries.end()) return *found;
  }
  if (entries.empty()) return std::nullopt;
  return entries.front();
}

}  // namespace

WindowLookup find_window(os::Windowing& windowing, const std::optional<std::string>& window_id,
                         const std::optional<std::string>& title_query) {
  auto entries = enumerate_windows(windowing);
  if (!entries) return std::unexpected(entries.error());
  if (const auto id = given(window_id)) return window_with_id(*entries, *id);
  if (const auto query = given(title_query)) return window_with_title(windowing, *entries, *query);
  return default_window(windowing, *entries);
}

}  // namespace sh

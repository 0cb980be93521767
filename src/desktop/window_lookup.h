#pragma once

#include <expected>
#include <optional>
#include <string>

#include "desktop/window_entry.h"
#include "os/windowing.h"

namespace sh {

// A found window, none when nothing matched, or the enumeration's error text.
using WindowLookup = std::expected<std::optional<WindowEntry>, std::string>;

// Resolves a request's window from a fresh enumeration. A non-blank `window_id` decides alone:
// the listed window whose id equals it (trimmed) byte for byte. Else a non-blank `title_query`:
// the first listed window whose title contains it, both folded with ASCII-only case folding.
// Else the foreground window when listed, otherwise the first listed window. What "not found"
// means is the caller's decision.
WindowLookup find_window(os::Windowing& windowing, const std::optional<std::string>& window_id,
                         const std::optional<std::string>& title_query);

}  // namespace sh

#pragma once

#include <cstdint>
#include <vector>

namespace sh::bench {

// A BGRA picture with what a screenshot usually holds, drawn the same way on every run: a
// gradient wallpaper, windows with gradient title bars and flat client areas full of text-like
// glyph strokes, a flat side panel, a taskbar with icons and a photo-like patch with fine grain.
// Sizes scale with the height, as they would with the display's scaling.
std::vector<std::uint8_t> desktop_like_bgra(std::uint32_t width, std::uint32_t height);

}  // namespace sh::bench

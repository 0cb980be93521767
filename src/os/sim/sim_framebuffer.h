#pragma once

#include <cstddef>
#include <cstdint>

#include "os/sim/sim_desktop.h"

namespace sh::sim {

// Paints `area` of the simulated screen into BGRA rows `stride` bytes apart: the background
// colour, then every shown window as a solid fill of its colour, bottom of the z-order first,
// child windows over their parents. The caller holds the desktop's mutex.
void paint_screen(const SimDesktop& desktop, const Rect& area, std::uint8_t* target, std::size_t stride);

// Fills the part of `fill` inside `area` with `color` (0xAARRGGBB); rows as for `paint_screen`.
void fill_rect(const Rect& area, const Rect& fill, std::uint32_t color, std::uint8_t* target,
               std::size_t stride);

}  // namespace sh::sim

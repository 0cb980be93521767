#pragma once

#include <cstdint>

namespace sh::sim {

// Screen copying and desktop duplication scripts.
struct SimCaptureState {
  std::uint32_t background_color = 0xFF204060;  // desktop colour where no window is, 0xAARRGGBB
};

}  // namespace sh::sim

#include "capture/image/scaled_height.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sh {
namespace {

std::uint32_t rounded_scaled_height(std::uint32_t height, std::uint32_t width, std::uint32_t target_width) {
  const double scaled = std::round(static_cast<double>(height) * (static_cast<double>(target_width) / width));
  return static_cast<std::uint32_t>(
      std::clamp(scaled, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

std::uint32_t scaled_height_at_least_one(std::uint32_t height, std::uint32_t width,
                                         std::uint32_t target_width) {
  return std::max<std::uint32_t>(rounded_scaled_height(height, width, target_width), 1);
}

std::uint32_t scaled_height_at_least_two(std::uint32_t height, std::uint32_t width,
                                         std::uint32_t target_width) {
  return std::max<std::uint32_t>(rounded_scaled_height(height, width, target_width), 2);
}

}  // namespace sh

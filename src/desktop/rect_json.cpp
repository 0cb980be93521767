#include "desktop/rect_json.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace sh {
namespace {

// Computed in 64 bits: edges far apart must not overflow.
std::int64_t extent(std::int32_t low, std::int32_t high) {
  return std::max<std::int64_t>(std::int64_t{high} - low, 0);
}

}  // namespace

nlohmann::json rect_json(const Rect& rect) {
  return nlohmann::json{{"left", rect.left},
                        {"top", rect.top},
                        {"right", rect.right},
                        {"bottom", rect.bottom},
                        {"width", extent(rect.left, rect.right)},
                        {"height", extent(rect.top, rect.bottom)}};
}

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>

#include "os/types.h"

namespace sh {

// The JSON form of any rectangle: its four edges (may be negative) and its `width` and
// `height`, which are never negative (an inverted or empty extent is 0).
nlohmann::json rect_json(const Rect& rect);

}  // namespace sh

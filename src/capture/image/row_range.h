#pragma once

#include <cstdint>

namespace sh {

// The rows [first, end) of an image.
struct RowRange {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  friend bool operator==(const RowRange&, const RowRange&) = default;
};

}  // namespace sh

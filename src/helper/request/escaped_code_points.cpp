#include "helper/request/escaped_code_points.h"

#include <algorithm>

namespace sh {

bool is_escaped_code_point(char32_t code) {
  const auto ranges = escaped_code_point_ranges();
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), code,
                       [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return after != ranges.begin() && code <= std::prev(after)->last;
}

}  // namespace sh

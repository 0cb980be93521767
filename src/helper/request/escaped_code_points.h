#pragma once

#include <span>

namespace sh {

// Inclusive code point ranges.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The code points a rejection text writes as an escape: those that are not printable (control,
// format, surrogate, private-use and unassigned code points, line and paragraph separators, and
// spaces other than U+0020) and grapheme extenders, which would join what comes before them.
// Sorted and apart. Generated from the Unicode Character Database
// (scripts/generate-escaped-code-points).
std::span<const CodePointRange> escaped_code_point_ranges();

bool is_escaped_code_point(char32_t code);

}  // namespace sh

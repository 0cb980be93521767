#pragma once

#include <string>
#include <string_view>

namespace sh {

// The short tag of a failed capture attempt, whatever the technique: a fixed tag for the known
// DXGI failure families (timeouts, lost access, monitor lookup, opening, mapping, duplication),
// else a slug of the text of at most 32 characters (lower-case letters, digits and "_").
std::string capture_failure_kind(std::string_view error_text);

}  // namespace sh

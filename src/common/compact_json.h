#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sh {

// Appends `value` written compactly: no spaces or line breaks, members in ascending byte order of
// names (nlohmann::json objects already are), strings with ", \ and control characters escaped
// (\n \r \t \b \f short, others \u00XX lower-case hex), every other character as UTF-8 (slash not
// escaped), integers decimal, doubles in the shortest round-trip form.
// Invalid UTF-8 in a string is written as U+FFFD, one per maximal invalid subpart. A non-finite
// double, which JSON cannot express, is written as null. Never throws.
void append_compact_json(std::string& out, const nlohmann::json& value);
std::string to_compact_json(const nlohmann::json& value);

}  // namespace sh

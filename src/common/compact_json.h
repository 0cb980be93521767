#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sh {

// Appends `value` written compactly: no spaces or line breaks, members in ascending byte order of
// their names, strings with the quotation mark, the backslash and control characters escaped
// and every other character as UTF-8, integers in decimal, doubles in the shortest round-trip form.
void append_compact_json(std::string& out, const nlohmann::json& value);
std::string to_compact_json(const nlohmann::json& value);

}  // namespace sh

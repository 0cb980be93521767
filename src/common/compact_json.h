#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace sh {

// Appends `value` written compactly: no spaces or line breaks, members in ascending byte order of
// names (nlohmann::json objects already are), strings with ", \ and control characters escaped
// (\n \r \t \b \f short, others \u00XX lower-case hex), every other character as UTF-8 (slash not
// escaped), integers decimal, doubles in the shortest round-trip form.
// Invalid UTF-8 in a string is written as U+FFFD, one per maximal invalid subpart. A non-finite
// double, which JSON cannot express, is written as null. Never throws.
void append_compact_json(std::string& out, const nlohmann::json& value);
std::string to_compact_json(const nlohmann::json& value);

// The compact text of the object `members` with one more string member `name`, around that
// member's text: `head`, the text, then `tail` form the object as to_compact_json writes it, with
// the member in its place among the others. The text itself is left out, so that a long one is
// never copied; it must be one that needs no escaping (base64, say). `members` must be an object
// without a member `name`.
struct CompactJsonAround {
  std::string head;
  std::string tail;
};
CompactJsonAround compact_json_around(const nlohmann::json& members, std::string_view name);

}  // namespace sh

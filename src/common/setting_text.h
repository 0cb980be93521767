#pragma once

#include <optional>
#include <string>

namespace sh {

// An environment setting's value as the helper compares it: trimmed, with ASCII letters
// lower-cased; none when unset.
std::optional<std::string> folded_setting(const std::optional<std::u16string>& value);

// Whether the setting is "1", "true", "yes" or "on" once folded; unset or anything else is off.
bool setting_enabled(const std::optional<std::u16string>& value);

}  // namespace sh

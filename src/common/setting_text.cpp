#include "common/setting_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/text.h"

namespace sh {

std::optional<std::string> folded_setting(const std::optional<std::u16string>& value) {
  if (!value) return std::nullopt;
  return ascii_lower(trim_unicode_whitespace(utf16_to_utf8_lossy(*value)));
}

bool setting_enabled(const std::optional<std::u16string>& value) {
  static constexpr std::array<std::string_view, 4> kEnabled = {"1", "true", "yes", "on"};
  const auto folded = folded_setting(value);
  return folded && std::ranges::find(kEnabled, *folded) != kEnabled.end();
}

}  // namespace sh

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sh {

// A text member of a reply: the string, or null when there is none.
inline nlohmann::json json_text(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace sh

#pragma once

#include <functional>
#include <nlohmann/json.hpp>

namespace sh {

// A reply member whose value may be missing (an optional, or an expected whose error the member
// does not tell): the value's JSON form, through `to_json` when given, or null.
template <class Maybe, class ToJson = std::identity>
nlohmann::json json_or_null(const Maybe& value, ToJson to_json = {}) {
  if (!value) return nullptr;
  return nlohmann::json(std::invoke(to_json, *value));
}

}  // namespace sh

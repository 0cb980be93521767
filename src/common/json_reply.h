#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sh {

// A worker's result: the success value, or the error text for the client.
using JsonReply = std::expected<nlohmann::json, std::string>;

// The success value unchanged, or the failure object {"error": text, "ok": false}.
nlohmann::json to_envelope(JsonReply reply);

}  // namespace sh

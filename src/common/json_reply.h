#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sh {

// A JSON worker's reply: the success value, or the error text for the client.
using JsonReply = std::expected<nlohmann::json, std::string>;

}  // namespace sh

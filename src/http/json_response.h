#pragma once

#include <nlohmann/json_fwd.hpp>

#include "http/http_message.h"

namespace sh {

// Status 200, Content-Type application/json, the value written compactly.
HttpReply json_response(const nlohmann::json& value);

}  // namespace sh

#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "http/http_message.h"

namespace sh {

// Status 200, Content-Type application/json, the value written compactly.
HttpReply json_response(const nlohmann::json& value);
// The same for a value already written as compact JSON text.
HttpReply json_text_response(HttpBody text);

}  // namespace sh

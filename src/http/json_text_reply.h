#pragma once

#include "http/http_message.h"

namespace sh {

// Status 200, Content-Type application/json, the body `text`: compact JSON text, or its parts.
HttpReply json_text_reply(HttpBody text);

}  // namespace sh

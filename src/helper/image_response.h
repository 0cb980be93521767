#pragma once

#include "capture/capture_endpoints.h"
#include "http/http_message.h"

namespace sh {

// A capture worker's reply as status 200 JSON: the error envelope for an error text; else the
// reply object written as three parts, `{"base64":"`, the base64 text moved in unchanged, and
// the other members, so that the text is never copied again.
HttpReply image_response(ImageReplyResult result);

}  // namespace sh

#pragma once

#include "capture/captured_image.h"
#include "common/json_reply.h"
#include "helper/reply/image_json.h"
#include "http/http_message.h"

namespace sh {

// Workers' replies as HTTP replies, all status 200 application/json; a worker's error text is
// the envelope {"error": text, "ok": false}.

// A JSON worker's value, written compactly.
HttpReply http_reply(JsonReply reply);

// A captured image's JSON (image_json) as three body parts, its base64 text moved in and never
// copied again. The JPEG's buffer goes back to the thread's buffers for the next capture.
HttpReply http_reply(ImageReply reply);

// A stored preview's image with its stamp; the base64 text, which stays with the stored preview,
// is copied once into the body.
HttpReply preview_http_reply(const CapturedImage& image, const PreviewStamp& stamp);

}  // namespace sh

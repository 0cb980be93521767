#include "helper/reply/http_reply.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "common/compact_json.h"
#include "common/thread_buffers.h"
#include "http/json_text_reply.h"

namespace sh {
namespace {

HttpReply error_envelope(std::string error) {
  return json_text_reply(to_compact_json(nlohmann::json{{"error", std::move(error)}, {"ok", false}}));
}

HttpReply image_body(ImageJson json, std::string base64) {
  HttpBody body(std::move(json.head));
  body.append(std::move(base64));
  body.append(std::move(json.tail));
  return json_text_reply(std::move(body));
}

}  // namespace

HttpReply http_reply(JsonReply reply) {
  if (!reply) return error_envelope(std::move(reply.error()));
  return json_text_reply(to_compact_json(*reply));
}

HttpReply http_reply(ImageReply reply) {
  if (!reply) return error_envelope(std::move(reply.error()));
  HttpReply written = image_body(image_json(*reply), std::move(reply->base64));
  this_thread_buffers().jpeg = std::move(reply->jpeg.bytes);
  return written;
}

HttpReply preview_http_reply(const CapturedImage& image, const PreviewStamp& stamp) {
  return image_body(image_json(image, stamp), image.base64);
}

}  // namespace sh

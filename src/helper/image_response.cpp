#include "helper/image_response.h"

#include <utility>

#include "common/compact_json.h"
#include "common/json_reply.h"
#include "http/json_response.h"

namespace sh {

HttpReply image_response(ImageReplyResult result) {
  if (!result) return json_response(to_envelope(std::unexpected(std::move(result.error()))));
  // Members are written in ascending byte order of their names and "base64" sorts first, so the
  // text goes between the object's opening and the rest of its members.
  std::string tail = "\"";
  if (!result->members.empty()) {
    std::string members = to_compact_json(result->members);
    tail += ",";
    tail.append(members, 1);
  } else {
    tail += "}";
  }
  HttpReply reply;
  reply.content_type = "application/json";
  reply.body.append("{\"base64\":\"");
  reply.body.append(std::move(result->base64));
  reply.body.append(std::move(tail));
  return reply;
}

}  // namespace sh

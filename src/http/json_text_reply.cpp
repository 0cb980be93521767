#include "http/json_text_reply.h"

#include <utility>

namespace sh {

HttpReply json_text_reply(HttpBody text) {
  HttpReply reply;
  reply.content_type = "application/json";
  reply.body = std::move(text);
  return reply;
}

}  // namespace sh

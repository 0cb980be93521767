#include "helper/http_message.h"

#include "common/compact_json.h"

namespace sh {

HttpReply json_response(const nlohmann::json& value) {
  HttpReply reply;
  reply.headers.emplace_back("Content-Type", "application/json");
  append_compact_json(reply.body, value);
  return reply;
}

HttpReply plain_text_reply(unsigned status, std::string text) {
  HttpReply reply;
  reply.status = status;
  reply.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  reply.body = std::move(text);
  return reply;
}

}  // namespace sh

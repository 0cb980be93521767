#include "http/json_response.h"

#include <nlohmann/json.hpp>

#include "common/compact_json.h"

namespace sh {

HttpReply json_response(const nlohmann::json& value) {
  std::string text;
  append_compact_json(text, value);
  return json_text_response(std::move(text));
}

HttpReply json_text_response(HttpBody text) {
  HttpReply reply;
  reply.content_type = "application/json";
  reply.body = std::move(text);
  return reply;
}

}  // namespace sh

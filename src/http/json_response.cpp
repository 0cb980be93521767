#include "http/json_response.h"

#include <nlohmann/json.hpp>

#include "common/compact_json.h"

namespace sh {

HttpReply json_response(const nlohmann::json& value) {
  HttpReply reply;
  reply.headers.emplace_back("Content-Type", "application/json");
  std::string text;
  append_compact_json(text, value);
  reply.body = HttpBody(std::move(text));
  return reply;
}

}  // namespace sh

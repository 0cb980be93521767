#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sh {

// A parsed request, free of the HTTP library's types.
struct HttpRequest {
  std::string method;  // as sent, e.g. "GET"
  std::string path;    // the target before '?'
  std::string query;   // the target after '?', empty when none
  std::optional<std::string> content_type;
  std::string body;
};

struct HttpReply {
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Status 200, Content-Type application/json, the value written compactly.
HttpReply json_response(const nlohmann::json& value);
// A plain-text reply (rejections): Content-Type text/plain; charset=utf-8.
HttpReply plain_text_reply(unsigned status, std::string text);

}  // namespace sh

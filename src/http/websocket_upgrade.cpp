#include "http/websocket_upgrade.h"

#include "common/text.h"

namespace sh {
namespace {

// The longest key the WebSocket layer takes: the base64 text of a 16-byte nonce.
constexpr std::size_t kMaxKeyLength = 24;

// Whether any of the comma-separated tokens of any field `name` equals `token`, ignoring case.
bool has_token(const HttpHeaders& headers, std::string_view name, std::string_view token) {
  for (std::string_view value : headers.find_all(name)) {
    while (!value.empty()) {
      const auto comma = value.find(',');
      std::string_view item = value.substr(0, comma);
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
      while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
      if (equal_ignoring_ascii_case(item, token)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<HttpReply> websocket_upgrade_refusal(const HttpRequest& request) {
  if (request.method != "GET") return plain_text_reply(405, "Request method must be `GET`");
  if (!has_token(request.headers, "Connection", "upgrade")) {
    return plain_text_reply(400, "Connection header did not include 'upgrade'");
  }
  if (!has_token(request.headers, "Upgrade", "websocket")) {
    return plain_text_reply(400, "`Upgrade` header did not include 'websocket'");
  }
  if (request.headers.find("Sec-WebSocket-Version") != "13") {
    return plain_text_reply(400, "`Sec-WebSocket-Version` header did not include '13'");
  }
  const auto key = request.headers.find("Sec-WebSocket-Key");
  if (!key) return plain_text_reply(400, "`Sec-WebSocket-Key` header missing");
  if (request.version < 11 || key->size() > kMaxKeyLength) {
    return plain_text_reply(426, "WebSocket request couldn't be upgraded since no upgrade state was present");
  }
  return std::nullopt;
}

}  // namespace sh

#pragma once

#include <string>

#include "http/http_message.h"

namespace sh::testing {

// Requests as the server hands them to the router, for tests that dispatch without a socket.
inline HttpRequest get_request(std::string path) {
  return HttpRequest{.method = "GET", .path = std::move(path)};
}

inline HttpRequest post_request(std::string path, std::string body,
                                std::string content_type = "application/json") {
  HttpRequest request{.method = "POST", .path = std::move(path), .body = std::move(body)};
  request.headers.add("Content-Type", std::move(content_type));
  return request;
}

}  // namespace sh::testing

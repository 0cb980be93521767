#pragma once

#include <optional>
#include <string>

#include "http/http_message.h"

namespace sh {

// Why a request must be refused before routing, or none. The helper serves only local clients:
// a Host (or an absolute-form target's authority) other than a loopback name (DNS rebinding) or
// an Origin other than an http or https page of this machine (a web page in the user's browser,
// an extension, a file) is refused, the WebSocket upgrade included. A request with two Host or
// Origin fields, or a list in one, is refused as malformed rather than judged by one value.
struct GuardRefusal {
  unsigned status;
  std::string text;
};
std::optional<GuardRefusal> check_request_origin(const HttpRequest& request);

}  // namespace sh

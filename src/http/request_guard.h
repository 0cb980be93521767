#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sh {

// Why a request must be refused before routing, or none. The helper serves only local clients:
// a Host other than a loopback name (DNS rebinding) or an Origin of another site (a web page
// in the user's browser) is refused, the WebSocket upgrade included.
struct GuardRefusal {
  unsigned status;
  std::string text;
};
std::optional<GuardRefusal> check_request_origin(std::optional<std::string_view> host,
                                                 std::optional<std::string_view> origin,
                                                 unsigned http_version);

}  // namespace sh

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sh {

// A request target split for routing: the origin form (`/healthz?x=1`) or the absolute form
// (`http://127.0.0.1:8080/healthz?x=1`, routed by its path, its authority checked like Host).
struct RequestTarget {
  std::string path;
  std::string query;
  std::optional<std::string> authority;
};
RequestTarget split_request_target(std::string_view target);

}  // namespace sh

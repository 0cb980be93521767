#pragma once

#include <optional>
#include <string_view>

namespace sh {

// A request target split for routing: the origin form (`/healthz?x=1`) or the absolute form
// (`http://127.0.0.1:8080/healthz?x=1`, routed by its path, its authority checked like Host). The
// parts view the target's text, except the path "/" that an absolute form without a path gets.
struct RequestTarget {
  std::string_view path;
  std::string_view query;
  std::optional<std::string_view> authority;
};
RequestTarget split_request_target(std::string_view target);

}  // namespace sh

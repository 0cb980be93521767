#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sh {

// A request refused before its worker runs: status 400, 413, 415 or 422 with a plain-text body.
struct BodyRejection {
  unsigned status;
  std::string text;
};

// Refuses (415) a request whose Content-Type is absent or is not a JSON media type: type
// application with subtype json or a subtype ending in "+json", compared case-insensitively,
// parameters allowed.
std::optional<BodyRejection> check_json_content_type(std::optional<std::string_view> content_type);

}  // namespace sh

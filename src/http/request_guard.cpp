#include "http/request_guard.h"

#include "common/text.h"

namespace sh {
namespace {

// The host part of "host[:port]", with IPv6 brackets kept; none when the form is broken.
std::optional<std::string_view> host_of_authority(std::string_view authority) {
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    return authority.substr(0, close + 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool is_loopback_name(std::string_view host) {
  const std::string lower = ascii_lower(host);
  return lower == "127.0.0.1" || lower == "localhost" || lower == "[::1]";
}

bool is_loopback_origin(std::string_view origin) {
  const auto scheme_end = origin.find("://");
  if (scheme_end == std::string_view::npos) return false;
  std::string_view authority = origin.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find('/'));
  const auto host = host_of_authority(authority);
  return host && is_loopback_name(*host);
}

}  // namespace

std::optional<GuardRefusal> check_request_origin(std::optional<std::string_view> host,
                                                 std::optional<std::string_view> origin,
                                                 unsigned http_version) {
  if (!host) {
    if (http_version >= 11) return GuardRefusal{400, "Bad Request: missing Host header"};
  } else {
    const auto name = host_of_authority(trim_unicode_whitespace(*host));
    if (!name || !is_loopback_name(*name)) return GuardRefusal{403, "Forbidden: Host is not a loopback name"};
  }
  if (origin && !is_loopback_origin(trim_unicode_whitespace(*origin))) {
    return GuardRefusal{403, "Forbidden: cross-origin requests are not accepted"};
  }
  return std::nullopt;
}

}  // namespace sh

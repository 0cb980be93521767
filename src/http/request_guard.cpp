#include "http/request_guard.h"

#include <algorithm>

#include "common/text.h"

namespace sh {
namespace {

bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host part of "host[:port]", with IPv6 brackets kept; none when the form is broken.
std::optional<std::string_view> host_of_authority(std::string_view authority) {
  std::string_view host = authority;
  std::string_view rest;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    rest = authority.substr(close + 1);
  } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    rest = authority.substr(colon);
  }
  if (!rest.empty() && (!rest.starts_with(':') || !is_digits(rest.substr(1)))) return std::nullopt;
  return host;
}

bool is_loopback_name(std::string_view host) {
  return host == "127.0.0.1" || equal_ignoring_ascii_case(host, "localhost") || host == "[::1]";
}

bool is_loopback_authority(std::string_view authority) {
  const auto host = host_of_authority(authority);
  return host && is_loopback_name(*host);
}

// "http://host[:port]" or "https://host[:port]" (a trailing slash tolerated) of this machine.
bool is_loopback_origin(std::string_view origin) {
  const auto scheme_end = origin.find("://");
  if (scheme_end == std::string_view::npos) return false;
  const std::string_view scheme = origin.substr(0, scheme_end);
  if (!equal_ignoring_ascii_case(scheme, "http") && !equal_ignoring_ascii_case(scheme, "https")) return false;
  std::string_view authority = origin.substr(scheme_end + 3);
  if (authority.ends_with('/')) authority.remove_suffix(1);
  return is_loopback_authority(authority);
}

// The one value of a field, trimmed; ambiguous when the field comes twice or holds a list.
struct SingleValue {
  std::optional<std::string_view> value;
  bool ambiguous = false;
};
SingleValue single_value(const HttpHeaders& headers, std::string_view name) {
  const auto first = headers.find(name);
  if (!first) return {};
  if (headers.count(name) > 1) return {std::nullopt, true};
  const std::string_view value = trim_unicode_whitespace(*first);
  if (value.find_first_of(", \t") != std::string_view::npos) return {std::nullopt, true};
  return {value};
}

}  // namespace

std::optional<GuardRefusal> check_request_origin(const HttpRequest& request) {
  const SingleValue host = single_value(request.headers, "Host");
  if (host.ambiguous) return GuardRefusal{400, "Bad Request: more than one Host value"};
  const SingleValue origin = single_value(request.headers, "Origin");
  if (origin.ambiguous) return GuardRefusal{400, "Bad Request: more than one Origin value"};
  if (!host.value) {
    if (request.version >= 11) return GuardRefusal{400, "Bad Request: missing Host header"};
  } else if (!is_loopback_authority(*host.value)) {
    return GuardRefusal{403, "Forbidden: Host is not a loopback name"};
  }
  if (request.authority && !is_loopback_authority(*request.authority)) {
    return GuardRefusal{403, "Forbidden: Host is not a loopback name"};
  }
  if (origin.value && !is_loopback_origin(*origin.value)) {
    return GuardRefusal{403, "Forbidden: cross-origin requests are not accepted"};
  }
  return std::nullopt;
}

}  // namespace sh

#include "http/request_target.h"

#include "common/text.h"

namespace sh {
namespace {

// The length of "http://" or "https://" at the start of a target, in any case; 0 when neither.
std::size_t absolute_scheme_length(std::string_view target) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (equal_ignoring_ascii_case(target.substr(0, scheme.size()), scheme)) {
      return scheme.size();
    }
  }
  return 0;
}

}  // namespace

RequestTarget split_request_target(std::string_view target) {
  RequestTarget out;
  if (const std::size_t scheme = absolute_scheme_length(target); scheme > 0) {
    const std::string_view rest = target.substr(scheme);
    const std::size_t authority_end = rest.find_first_of("/?");
    out.authority = rest.substr(0, authority_end);
    target = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
    if (!target.starts_with('/')) {
      // No path: the root's, and whatever query follows.
      out.path = "/";
      if (target.starts_with('?')) out.query = target.substr(1);
      return out;
    }
  }
  const auto question = target.find('?');
  out.path = target.substr(0, question);
  if (question != std::string_view::npos) out.query = target.substr(question + 1);
  return out;
}

}  // namespace sh

#include "helper/request/request_body_input.h"

#include <algorithm>

#include "common/text.h"

namespace sh {

MaskedBody::MaskedBody(std::string_view body) : body_(body) {
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t length = utf8_sequence_length(body, at);
    if (length > 0) {
      at += length;
      continue;
    }
    if (masked_.empty()) masked_ = std::string(body);
    masked_[at] = '?';
    replaced_.push_back(at);
    ++at;
  }
}

bool MaskedBody::has_ill_formed_utf8(std::size_t begin, std::size_t end) const {
  const auto first = std::lower_bound(replaced_.begin(), replaced_.end(), begin);
  return first != replaced_.end() && *first < end;
}

}  // namespace sh

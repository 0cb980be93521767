#include "helper/request_body_input.h"

#include <algorithm>

namespace sh {
namespace {

bool is_continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xbf) {
  return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence starting at `at`, or 0 when there is none.
std::size_t well_formed_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return is_continuation(byte(1)) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
    const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
    return is_continuation(byte(1), low, high) && is_continuation(byte(2)) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
    return is_continuation(byte(1), low, high) && is_continuation(byte(2)) && is_continuation(byte(3)) ? 4
                                                                                                       : 0;
  }
  return 0;
}

}  // namespace

MaskedBody::MaskedBody(std::string_view body) : body_(body) {
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t length = well_formed_length(body, at);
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

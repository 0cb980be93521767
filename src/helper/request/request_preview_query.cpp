#include <charconv>

#include "helper/request/request_records.h"

namespace sh {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: '+' is a space, "%XX" a byte; a '%' without two hex digits stays as it is.
std::string form_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '+') {
      out += ' ';
    } else if (text[at] == '%' && at + 2 < text.size() && hex_value(text[at + 1]) >= 0 &&
               hex_value(text[at + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[at + 1]) * 16 + hex_value(text[at + 2]));
      at += 2;
    } else {
      out += text[at];
    }
  }
  return out;
}

// An optional sign, then one or more decimal digits and nothing else, within T's range.
template <class T>
std::optional<T> strict_integer(std::string_view text) {
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  const std::string_view digits = !plus && text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  T value{};
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (parsed.ec != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace

PreviewQuery preview_query(std::string_view query) {
  std::optional<std::string> max_width, quality, interval_ms;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string name = form_decode(pair.substr(0, equals));
    std::string value =
        equals == std::string_view::npos ? std::string() : form_decode(pair.substr(equals + 1));
    if (name == "maxWidth")
      max_width = std::move(value);
    else if (name == "quality")
      quality = std::move(value);
    else if (name == "intervalMs")
      interval_ms = std::move(value);
  }
  PreviewQuery out;
  if (max_width) out.max_width = strict_integer<std::int32_t>(*max_width);
  if (quality) out.quality = strict_integer<std::int32_t>(*quality);
  if (interval_ms) out.interval_ms = strict_integer<std::int64_t>(*interval_ms);
  return out;
}

}  // namespace sh

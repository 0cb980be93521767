#include "helper/request/request_content_type.h"

#include "common/text.h"

namespace sh {
namespace {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_optional_white_space(char c) {
  return c == ' ' || c == '\t';
}

void skip_blanks(std::string_view& text) {
  while (!text.empty() && is_optional_white_space(text.front())) text.remove_prefix(1);
}

// Takes a token from the front of the text; empty when none is there.
std::string_view take_token(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && is_token_char(text[length])) ++length;
  const std::string_view token = text.substr(0, length);
  text.remove_prefix(length);
  return token;
}

// Takes a quoted string (with backslash escapes) from the front of the text.
bool take_quoted_string(std::string_view& text) {
  if (!text.starts_with('"')) return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"') {
      text.remove_prefix(i + 1);
      return true;
    }
    if (byte == '\\')
      ++i;
    else if ((byte < 0x20 && byte != '\t') || byte >= 0x7f)
      return false;
  }
  return false;
}

// `; name=value` pairs up to the end of the text.
bool take_parameters(std::string_view& text) {
  for (;;) {
    skip_blanks(text);
    if (text.empty()) return true;
    if (text.front() != ';') return false;
    text.remove_prefix(1);
    skip_blanks(text);
    if (take_token(text).empty() || !text.starts_with('=')) return false;
    text.remove_prefix(1);
    if (!take_quoted_string(text) && take_token(text).empty()) return false;
  }
}

bool is_json_media_type(std::string_view text) {
  skip_blanks(text);
  const std::string type = ascii_lower(take_token(text));
  if (type.empty() || !text.starts_with('/')) return false;
  text.remove_prefix(1);
  const std::string subtype = ascii_lower(take_token(text));
  if (subtype.empty() || !take_parameters(text)) return false;
  return type == "application" && (subtype == "json" || subtype.ends_with("+json"));
}

}  // namespace

std::optional<BodyRejection> check_json_content_type(std::optional<std::string_view> content_type) {
  if (content_type && is_json_media_type(*content_type)) return std::nullopt;
  return BodyRejection{415, "Expected request with `Content-Type: application/json`"};
}

}  // namespace sh

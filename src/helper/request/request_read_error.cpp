#include "helper/request/request_read_error.h"

#include <array>
#include <cstdio>

namespace sh {
namespace {

struct LineColumn {
  std::size_t line;
  std::size_t column;
};

LineColumn line_column(std::string_view body, std::size_t offset) {
  const std::string_view read = body.substr(0, offset);
  const std::size_t last_break = read.rfind('\n');
  const std::size_t line_start = last_break == std::string_view::npos ? 0 : last_break + 1;
  std::size_t line = 1;
  for (const char c : read.substr(0, line_start)) line += c == '\n' ? 1 : 0;
  return {line, offset - line_start};
}

// The two-byte UTF-8 form of U+0080..U+009F, control characters like those below U+0020.
bool is_c1_control(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

std::string unicode_escape(unsigned code) {
  std::array<char, 16> buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "\\u{%x}", code);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::string describe_number(const JsonNumber& number) {
  if (const auto* value = std::get_if<double>(&number))
    return "floating point `" + format_float(*value) + "`";
  return std::visit([](auto value) { return "integer `" + std::to_string(value) + "`"; }, number);
}

std::string describe_string(std::string_view text) {
  std::string out = "string \"";
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += unicode_escape(byte);
        } else if (is_c1_control(text, at)) {
          out += unicode_escape(static_cast<unsigned char>(text[at + 1]));
          ++at;
        } else {
          out += text[at];
        }
    }
  }
  return out + "\"";
}

BodyRejection body_rejection(const ReadError& error, std::string_view body) {
  const LineColumn where = line_column(body, error.offset);
  const std::string detail =
      error.message + " at line " + std::to_string(where.line) + " column " + std::to_string(where.column);
  if (error.malformed) return {400, "Failed to parse the request body as JSON: " + detail};
  return {422, "Failed to deserialize the JSON body into the target type: " + detail};
}

}  // namespace sh

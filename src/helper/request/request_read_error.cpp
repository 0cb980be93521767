#include "helper/request/request_read_error.h"

#include <array>
#include <cstdio>

#include "helper/request/escaped_code_points.h"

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

struct DecodedCodePoint {
  char32_t code;
  std::size_t length;
};

// The code point that starts at `at` in well-formed UTF-8 (the reader has checked the text); a
// stray byte counts as itself.
DecodedCodePoint decode_at(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  const std::size_t length = byte < 0xc0 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
  if (length == 1 || at + length > text.size()) return {byte, 1};
  char32_t code = byte & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i)
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3f);
  return {code, length};
}

std::string unicode_escape(char32_t code) {
  std::array<char, 16> buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "\\u{%x}", static_cast<unsigned>(code));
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
      default: {
        const DecodedCodePoint point = decode_at(text, at);
        if (is_escaped_code_point(point.code)) {
          out += unicode_escape(point.code);
        } else {
          out.append(text.substr(at, point.length));
        }
        at += point.length - 1;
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

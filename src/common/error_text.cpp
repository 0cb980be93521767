#include "common/error_text.h"

#include <cstdio>

namespace sh {
namespace {

std::string trim_end(std::string text, std::string_view characters) {
  const auto end = text.find_last_not_of(characters);
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

std::uint32_t hresult_from_win32(std::uint32_t code) {
  if (static_cast<std::int32_t>(code) <= 0) return code;
  return (code & 0x0000FFFFu) | (7u << 16) | 0x80000000u;
}

std::string io_error_text(const OsError& error) {
  std::string message = trim_end(error.message, "\r\n");
  if (!error.has_code()) return message;
  return message + " (os error " + std::to_string(error.code) + ")";
}

std::string os_error_text(const OsError& error) {
  if (!error.has_code()) return error.message;
  const std::uint32_t hresult = error.is_hresult ? error.code : hresult_from_win32(error.code);
  std::string message = trim_end(error.message, " \t\r\n\f\v");
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hresult));
  if (message.empty()) return code;
  return message + " (" + code + ")";
}

}  // namespace sh

#include "common/text.h"

#include <array>
#include <cstdint>

namespace sh {
namespace {

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_high(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes one UTF-8 sequence at `i`; returns the code point and advances `i`, or none for an
// invalid sequence (advancing past its first byte).
std::optional<char32_t> decode_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  if (i + len > s.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return cp;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view units, bool lossy) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (is_high(u) && i + 1 < units.size() && is_low(units[i + 1])) {
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (is_high(u) || is_low(u)) {
      if (!lossy) return std::nullopt;
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

bool is_white_space(char32_t cp) {
  static constexpr std::array<char32_t, 17> kOthers = {0x85,   0xA0,   0x1680, 0x2028, 0x2029, 0x202F,
                                                       0x205F, 0x3000, 0x2000, 0x2001, 0x2002, 0x2003,
                                                       0x2004, 0x2005, 0x2006, 0x2007, 0x2008};
  if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x20) return true;
  if (cp == 0x2009 || cp == 0x200A) return true;
  for (char32_t c : kOthers) {
    if (c == cp) return true;
  }
  return false;
}

}  // namespace

std::string utf16_to_utf8_lossy(std::u16string_view units) {
  return *utf16_to_utf8(units, true);
}

std::optional<std::string> utf16_to_utf8_strict(std::u16string_view units) {
  return utf16_to_utf8(units, false);
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = decode_utf8(text, i).value_or(0xFFFD);
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 | ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    if (decode_utf8(bytes, i)) {
      out.append(bytes.substr(start, i - start));
    } else {
      append_utf8(out, 0xFFFD);
    }
  }
  return out;
}

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  std::size_t next = at;
  return decode_utf8(text, next) ? next - at : 0;
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  // Walk code points from the front, and from the back by finding sequence starts.
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    const auto cp = decode_utf8(text, next);
    if (!cp || !is_white_space(*cp)) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    const auto cp = decode_utf8(text, probe);
    if (!cp || probe != end || !is_white_space(*cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::optional<std::string> system_text(std::u16string_view units) {
  const std::string decoded = utf16_to_utf8_lossy(units);
  const std::string_view trimmed = trim_unicode_whitespace(decoded);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::size_t count_code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace sh

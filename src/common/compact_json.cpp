#include "common/compact_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace sh {
namespace {

bool needs_attention(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
}

// The position of the first byte at or after `from` that cannot be copied as it is without a
// look: a quotation mark, a backslash, a control character or a non-ASCII byte; the size if none.
std::size_t find_attention_byte(std::string_view text, std::size_t from) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = from;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  // A signed comparison with 0x20 catches control characters and, as negative values, every byte
  // from 0x80 up.
  const __m128i space = _mm_set1_epi8(0x20);
  auto attention_mask = [&](std::size_t at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                     _mm_cmplt_epi8(chunk, space));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  for (; i + 64 <= text.size(); i += 64) {
    if ((attention_mask(i) | attention_mask(i + 16) | attention_mask(i + 32) | attention_mask(i + 48)) != 0)
      break;
  }
  for (; i + 16 <= text.size(); i += 16) {
    if (const unsigned mask = attention_mask(i); mask != 0)
      return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; i < text.size(); ++i) {
    if (needs_attention(bytes[i])) return i;
  }
  return i;
}

struct Utf8Sequence {
  std::size_t length = 0;  // bytes taken: the whole sequence, or its maximal invalid subpart
  bool valid = false;
};

// Reads the sequence that starts with the non-ASCII byte at `at` (Unicode table 3-7).
Utf8Sequence read_utf8_sequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {k, false};
    const auto byte = static_cast<unsigned char>(text[at + k]);
    const unsigned char low = k == 1 ? second_low : 0x80;
    const unsigned char high = k == 1 ? second_high : 0xBF;
    if (byte < low || byte > high) return {k, false};
  }
  return {length, true};
}

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      break;
  }
  constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
  out.append(escape, sizeof escape);
}

void append_string(std::string& out, std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  out += '"';
  std::size_t run_start = 0;
  std::size_t i = 0;
  while ((i = find_attention_byte(text, i)) < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const Utf8Sequence sequence = read_utf8_sequence(text, i);
      if (sequence.valid) {
        i += sequence.length;
        continue;
      }
      out.append(text.data() + run_start, i - run_start);
      out += kReplacement;
      i += sequence.length;
    } else {
      out.append(text.data() + run_start, i - run_start);
      append_escape(out, c);
      ++i;
    }
    run_start = i;
  }
  out.append(text.data() + run_start, text.size() - run_start);
  out += '"';
}

template <typename Number>
void append_number(std::string& out, Number number) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, result.ptr);
}

void append_double(std::string& out, double number) {
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  append_number(out, number);
}

void append_value(std::string& out, const nlohmann::json& value);

void append_object(std::string& out, const nlohmann::json::object_t& object) {
  out += '{';
  bool first = true;
  for (const auto& [name, member] : object) {
    if (!first) out += ',';
    first = false;
    append_string(out, name);
    out += ':';
    append_value(out, member);
  }
  out += '}';
}

void append_array(std::string& out, const nlohmann::json::array_t& array) {
  out += '[';
  bool first = true;
  for (const auto& element : array) {
    if (!first) out += ',';
    first = false;
    append_value(out, element);
  }
  out += ']';
}

void append_value(std::string& out, const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::object:
      append_object(out, value.get_ref<const nlohmann::json::object_t&>());
      return;
    case Type::array:
      append_array(out, value.get_ref<const nlohmann::json::array_t&>());
      return;
    case Type::string:
      append_string(out, value.get_ref<const std::string&>());
      return;
    case Type::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Type::number_integer:
      append_number(out, value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      append_number(out, value.get<std::uint64_t>());
      return;
    case Type::number_float:
      append_double(out, value.get<double>());
      return;
    // Binary and discarded values are never built for a reply; null keeps the output valid JSON.
    case Type::null:
    case Type::binary:
    case Type::discarded:
      out += "null";
      return;
  }
}

}  // namespace

void append_compact_json(std::string& out, const nlohmann::json& value) {
  append_value(out, value);
}

std::string to_compact_json(const nlohmann::json& value) {
  std::string out;
  append_compact_json(out, value);
  return out;
}

CompactJsonAround compact_json_around(const nlohmann::json& members, std::string_view name) {
  CompactJsonAround around{.head = "{", .tail = "\""};
  for (const auto& [member_name, member] : members.get_ref<const nlohmann::json::object_t&>()) {
    if (member_name < name) {
      append_string(around.head, member_name);
      around.head += ':';
      append_value(around.head, member);
      around.head += ',';
    } else {
      around.tail += ',';
      append_string(around.tail, member_name);
      around.tail += ':';
      append_value(around.tail, member);
    }
  }
  append_string(around.head, name);
  around.head += ":\"";
  around.tail += '}';
  return around;
}

}  // namespace sh

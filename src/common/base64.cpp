#include "common/base64.h"

#include <array>

namespace sh {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit group, so each 3 input bytes cost two table reads.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return pairs;
}();

void put_pair(char* out, std::uint32_t group) {
  out[0] = kPairs[group][0];
  out[1] = kPairs[group][1];
}

// Writes exactly base64_length(size) characters.
void encode_into(char* out, const std::uint8_t* in, std::size_t size) {
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3, out += 4) {
    const std::uint32_t triple = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    put_pair(out, triple >> 12);
    put_pair(out + 2, triple & 0xfff);
  }
  const std::size_t rest = size - i;
  if (rest == 0) return;
  const std::uint32_t triple = std::uint32_t{in[i]} << 16 | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
  put_pair(out, triple >> 12);
  out[2] = rest == 2 ? kAlphabet[(triple >> 6) & 63] : '=';
  out[3] = '=';
}

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  const std::size_t length = base64_length(bytes.size());
  out.resize_and_overwrite(start + length, [&](char* data, std::size_t size) {
    encode_into(data + start, bytes.data(), bytes.size());
    return size;
  });
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

}  // namespace sh

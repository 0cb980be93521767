#include "common/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/parallel_rows.h"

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
  std::memcpy(out, kPairs[group].data(), 2);
}

std::uint64_t load_big_endian_48(const std::uint8_t* in) {
  std::uint64_t value = 0;
  for (int i = 0; i < 6; ++i) value = value << 8 | in[i];
  return value;
}

// Writes exactly base64_length(size) characters: six bytes, four table reads, eight characters
// at a time, then the rest with padding.
void encode_into(char* out, const std::uint8_t* in, std::size_t size) {
  std::size_t i = 0;
  for (; i + 6 <= size; i += 6, out += 8) {
    const std::uint64_t bits = load_big_endian_48(in + i);
    put_pair(out, static_cast<std::uint32_t>(bits >> 36));
    put_pair(out + 2, static_cast<std::uint32_t>(bits >> 24) & 0xfff);
    put_pair(out + 4, static_cast<std::uint32_t>(bits >> 12) & 0xfff);
    put_pair(out + 6, static_cast<std::uint32_t>(bits) & 0xfff);
  }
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

// Encodes `bytes` into `out` in pieces of whole 3-byte groups on the data-parallel pool, so that
// a JPEG of megabytes costs its reply a fraction of one thread's pass. Only the last piece can
// end in padding.
void encode_in_pieces(char* out, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kPieceBytes = 3 * 64 * 1024;
  const std::size_t pieces = (bytes.size() + kPieceBytes - 1) / kPieceBytes;
  if (pieces < 2) return encode_into(out, bytes.data(), bytes.size());
  parallel_rows(pieces, [&](std::size_t piece) {
    const std::size_t first = piece * kPieceBytes;
    encode_into(out + first / 3 * 4, bytes.data() + first, std::min(kPieceBytes, bytes.size() - first));
  });
}

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  const std::size_t length = base64_length(bytes.size());
  // GCC 12 may pass the grown capacity rather than the requested size, so the size is returned
  // as computed here.
  out.resize_and_overwrite(start + length, [&](char* data, std::size_t) {
    encode_in_pieces(data + start, bytes);
    return start + length;
  });
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

}  // namespace sh

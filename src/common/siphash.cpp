#include "common/siphash.h"

#include <bit>

namespace sh {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

}  // namespace

SipHasher13::SipHasher13(std::uint64_t key0, std::uint64_t key1)
    : v0_(key0 ^ 0x736f6d6570736575ULL),
      v1_(key1 ^ 0x646f72616e646f6dULL),
      v2_(key0 ^ 0x6c7967656e657261ULL),
      v3_(key1 ^ 0x7465646279746573ULL) {}

void SipHasher13::compress(std::uint64_t word) {
  SipState state{v0_, v1_, v2_, v3_ ^ word};
  state.round();
  v0_ = state.v0 ^ word;
  v1_ = state.v1;
  v2_ = state.v2;
  v3_ = state.v3;
}

void SipHasher13::write_byte(std::uint8_t byte) {
  tail_ |= std::uint64_t{byte} << (8 * tail_bytes_);
  ++length_;
  if (++tail_bytes_ == 8) {
    compress(tail_);
    tail_ = 0;
    tail_bytes_ = 0;
  }
}

void SipHasher13::write(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && tail_bytes_ != 0) write_byte(static_cast<std::uint8_t>(bytes[i++]));
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    for (std::size_t b = 0; b < 8; ++b)
      word |= std::uint64_t{static_cast<std::uint8_t>(bytes[i + b])} << (8 * b);
    compress(word);
    length_ += 8;
  }
  while (i < bytes.size()) write_byte(static_cast<std::uint8_t>(bytes[i++]));
}

void SipHasher13::write_i64_le(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (int b = 0; b < 8; ++b) write_byte(static_cast<std::uint8_t>(bits >> (8 * b)));
}

std::uint64_t SipHasher13::finish() const {
  const std::uint64_t last = tail_ | (length_ << 56);
  SipState state{v0_, v1_, v2_, v3_ ^ last};
  state.round();
  state.v0 ^= last;
  state.v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) state.round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace sh

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sh {

// SipHash-1-3 (one compression round per 8-byte word, three finalisation rounds) over bytes fed
// in any number of pieces, so a long text is hashed where it lies.
class SipHasher13 {
 public:
  explicit SipHasher13(std::uint64_t key0 = 0, std::uint64_t key1 = 0);

  void write(std::string_view bytes);
  void write_byte(std::uint8_t byte);
  // The 8 little-endian bytes of `value`.
  void write_i64_le(std::int64_t value);
  // The hash of everything written so far.
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t word);

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;      // the bytes of an incomplete word, lowest first
  std::size_t tail_bytes_ = 0;  // how many
  std::uint64_t length_ = 0;    // every byte written, modulo 2^64
};

}  // namespace sh

#pragma once

#include <cstdint>
#include <span>

namespace sh {

// A 128-bit hash value.
struct Hash128 {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

// XXH3-128 of `bytes` with seed 0: hashes long inputs at about the speed memory delivers them,
// with the collision behaviour of a random 128-bit function on inputs not crafted against it.
Hash128 xxh3_128(std::span<const std::uint8_t> bytes);

}  // namespace sh

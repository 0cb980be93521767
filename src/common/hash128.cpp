#include "common/hash128.h"

// Header-only: the hash is compiled here, with the build's own instruction set (SSE2 on x86-64,
// which already keeps up with memory on frame-sized inputs).
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace sh {

Hash128 xxh3_128(std::span<const std::uint8_t> bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return {hash.low64, hash.high64};
}

}  // namespace sh

#include "common/hash128.h"

#include <gtest/gtest.h>

#include <vector>

namespace sh {
namespace {

TEST(Xxh3_128, GivesThePublishedValueOfTheEmptyInput) {
  EXPECT_EQ(xxh3_128({}), (Hash128{0x6001c324468d497f, 0x99aa06d3014798d8}));
}

TEST(Xxh3_128, ReadsEveryByte) {
  std::vector<std::uint8_t> bytes(100'000, 0x5a);
  const Hash128 before = xxh3_128(bytes);
  for (const std::size_t at : {std::size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
    bytes[at] ^= 1;
    EXPECT_NE(xxh3_128(bytes), before) << at;
    bytes[at] ^= 1;
  }
  EXPECT_EQ(xxh3_128(bytes), before);
}

}  // namespace
}  // namespace sh

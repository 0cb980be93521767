#include "common/siphash.h"

#include <gtest/gtest.h>

#include <string>

namespace sh {
namespace {

// Reference values from an independent SipHash-1-3 implementation, both keys zero.
TEST(SipHash13, MatchesReferenceVectorsWithZeroKeys) {
  struct Case {
    std::string bytes;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"abc", 13851880170939887858ULL},
      {"hello world, this is longer than 8", 18104234253043041871ULL},
  };
  for (const Case& c : cases) {
    SipHasher13 hasher;
    hasher.write(c.bytes);
    EXPECT_EQ(hasher.finish(), c.hash) << c.bytes;
  }
}

TEST(SipHash13, GivesTheSameHashHoweverTheBytesArePieced) {
  const std::string text = "hello world, this is longer than 8";
  for (std::size_t split = 0; split <= text.size(); ++split) {
    SipHasher13 hasher;
    hasher.write(std::string_view(text).substr(0, split));
    for (char c : text.substr(split)) hasher.write_byte(static_cast<std::uint8_t>(c));
    EXPECT_EQ(hasher.finish(), 18104234253043041871ULL) << split;
  }
  SipHasher13 as_integer;
  as_integer.write_i64_le(-2);
  SipHasher13 as_bytes;
  as_bytes.write(std::string("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
  EXPECT_EQ(as_integer.finish(), as_bytes.finish());
}

}  // namespace
}  // namespace sh

#include "common/text.h"

#include <gtest/gtest.h>

namespace sh {
namespace {

TEST(Text, MeasuresOnlyWellFormedUtf8Sequences) {
  struct Case {
    std::string text;
    std::size_t at;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", 0, 1},
      {"\xc3\xa9", 0, 2},
      {"x\xe2\x82\xac", 1, 3},
      {"\xf0\x9f\x98\x80", 0, 4},
      {"\xf4\x8f\xbf\xbf", 0, 4},  // U+10FFFF, the last code point
      {"\x80", 0, 0},              // a continuation byte first
      {"\xc0\x80", 0, 0},          // overlong
      {"\xe0\x9f\xbf", 0, 0},      // overlong
      {"\xed\xa0\x80", 0, 0},      // an encoded surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xe2\x82", 0, 0},          // cut short by the end
      {"\xe2\x82z", 0, 0},         // cut short by ASCII
      {"\xff", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_sequence_length(c.text, c.at), c.length) << c.text;
}

}  // namespace
}  // namespace sh

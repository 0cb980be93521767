#include "common/base64.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace sh {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesTheRfc4648TestVectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(base64_encode(bytes_of(plain)), encoded) << plain;
}

TEST(Base64, EncodesLongerInputsThroughEveryRemainder) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"foobarfoobar", "Zm9vYmFyZm9vYmFy"},
      {"Hello, World!", "SGVsbG8sIFdvcmxkIQ=="},
      {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
      {"foobarfooba", "Zm9vYmFyZm9vYmE="},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(base64_encode(bytes_of(plain)), encoded) << plain;
}

TEST(Base64, UsesPlusAndSlashAndNoLineBreaks) {
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
  EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xff}), "/w==");
  const std::vector<std::uint8_t> long_input(1000, 0x5a);
  const std::string text = base64_encode(long_input);
  EXPECT_EQ(text.size(), base64_length(long_input.size()));
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64, AppendsAfterWhatTheTextHolds) {
  std::string text = "prefix:";
  append_base64(text, bytes_of("fooba"));
  EXPECT_EQ(text, "prefix:Zm9vYmE=");
}

}  // namespace
}  // namespace sh

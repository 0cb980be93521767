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

// Six bits at a time, the way RFC 4648 states it.
std::string plain_base64(const std::vector<std::uint8_t>& bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t bit = 0; bit < bytes.size() * 8; bit += 6) {
    const unsigned high = bytes[bit / 8];
    const unsigned low = bit / 8 + 1 < bytes.size() ? bytes[bit / 8 + 1] : 0;
    text += kAlphabet[((high << 8 | low) >> (10 - bit % 8)) & 63];
  }
  while (text.size() % 4 != 0) text += '=';
  return text;
}

// Inputs of megabytes are encoded in pieces on several threads: the text is one text, whatever
// the remainder of the last piece, and appended after what the text held.
TEST(Base64, EncodesLargeInputsInPiecesAsOneText) {
  for (const std::size_t size :
       {std::size_t{1} << 20, (std::size_t{1} << 20) + 1, (std::size_t{1} << 20) + 2}) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 7;
    for (auto& b : bytes) b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    std::string text = "kept";
    append_base64(text, bytes);
    EXPECT_TRUE(text == "kept" + plain_base64(bytes)) << size;
  }
}

TEST(Base64, AppendsAfterWhatTheTextHolds) {
  std::string text = "prefix:";
  append_base64(text, bytes_of("fooba"));
  EXPECT_EQ(text, "prefix:Zm9vYmE=");
}

}  // namespace
}  // namespace sh

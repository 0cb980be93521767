#include "common/spare_text.h"

#include <gtest/gtest.h>

#include <string>

namespace sh {
namespace {

constexpr std::size_t kLarge = 64 * 1024;

TEST(SpareText, KeepsTheLargestLargeBufferForTheNextTakerOnly) {
  static_cast<void>(take_spare_text());  // whatever this thread kept before
  keep_spare_text(std::string(1000, 's'));
  EXPECT_EQ(take_spare_text().capacity(), std::string().capacity()) << "a small text is not kept";

  std::string large(2 * kLarge, 'l');
  const char* const memory = large.data();
  keep_spare_text(std::move(large));
  keep_spare_text(std::string(kLarge, 'm'));
  std::string taken = take_spare_text();
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(taken.data(), memory) << "the larger buffer stays";
  EXPECT_EQ(take_spare_text().capacity(), std::string().capacity()) << "handed out once";
}

}  // namespace
}  // namespace sh

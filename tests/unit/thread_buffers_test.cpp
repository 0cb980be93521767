#include "common/thread_buffers.h"

#include <gtest/gtest.h>

#include <string>

namespace sh {
namespace {

constexpr std::size_t kLarge = 64 * 1024;

TEST(ThreadBuffers, KeepTheLargestLargeReplyTextForTheNextTakerOnly) {
  static_cast<void>(take_reply_text());  // whatever this thread kept before
  keep_reply_text(std::string(1000, 's'));
  EXPECT_EQ(take_reply_text().capacity(), std::string().capacity()) << "a small text is not kept";

  std::string large(2 * kLarge, 'l');
  const char* const memory = large.data();
  keep_reply_text(std::move(large));
  keep_reply_text(std::string(kLarge, 'm'));
  std::string taken = take_reply_text();
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(taken.data(), memory) << "the larger buffer stays";
  EXPECT_EQ(take_reply_text().capacity(), std::string().capacity()) << "handed out once";
}

}  // namespace
}  // namespace sh

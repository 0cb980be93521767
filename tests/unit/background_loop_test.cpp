#include "helper/state/background_loop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "os/sim/sim_clock.h"

namespace sh {
namespace {

using std::chrono::seconds;

// A loop whose rounds note the time they ran at and ask for the next round 2 seconds later.
class BackgroundLoopTest : public ::testing::Test {
 protected:
  std::vector<os::MonotonicTime> rounds() {
    std::lock_guard lock(mutex_);
    return rounds_;
  }
  std::unique_ptr<BackgroundLoop> start() {
    auto loop = BackgroundLoop::start(clock_, [this](os::MonotonicTime now) {
      std::lock_guard lock(mutex_);
      rounds_.push_back(now);
      return now + seconds(2);
    });
    EXPECT_TRUE(loop);
    return std::move(*loop);
  }

  sim::SimDesktop desktop_;
  sim::SimClock clock_{desktop_, sim::SimClock::Mode::virtual_time};
  std::mutex mutex_;
  std::vector<os::MonotonicTime> rounds_;
};

TEST_F(BackgroundLoopTest, RunsARoundWhenTheClockReachesTheTimeTheLastOneAskedFor) {
  auto loop = start();
  ASSERT_TRUE(clock_.await_waits(1));
  EXPECT_EQ(rounds(), (std::vector<os::MonotonicTime>{seconds(0)}));

  clock_.advance(seconds(1));  // not due yet: the loop waits on
  clock_.advance(seconds(1));
  ASSERT_TRUE(clock_.await_waits(2));
  EXPECT_EQ(rounds(), (std::vector<os::MonotonicTime>{seconds(0), seconds(2)}));

  clock_.advance(seconds(5));  // late: one round at the time the clock shows
  ASSERT_TRUE(clock_.await_waits(3));
  EXPECT_EQ(rounds(), (std::vector<os::MonotonicTime>{seconds(0), seconds(2), seconds(7)}));
}

TEST_F(BackgroundLoopTest, StopEndsTheWaitAndJoinsTheThread) {
  auto loop = start();
  ASSERT_TRUE(clock_.await_waits(1));
  loop->stop();
  clock_.advance(seconds(60));
  EXPECT_EQ(rounds().size(), 1u);
  loop.reset();  // destroying a stopped loop is harmless
}

}  // namespace
}  // namespace sh

// The Win32 clock against the real system (run under Wine).
#include "os/win32/win32_clock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <future>
#include <memory>
#include <thread>

#include "common/unix_time.h"

namespace sh::win32 {
namespace {

using std::chrono::milliseconds;

TEST(Win32ClockTest, MonotonicTimeMovesOnWithSleeps) {
  Win32Clock clock;
  // Sleeps shorter than a tick of the system timer go through a high-resolution timer where the
  // system has one; none ends early.
  for (const std::uint32_t sleep : {1u, 3u, 20u}) {
    const os::MonotonicTime before = clock.monotonic_time();
    clock.sleep_ms(sleep);
    const os::MonotonicTime after = clock.monotonic_time();
    EXPECT_GE(after - before, milliseconds(sleep)) << sleep;
    EXPECT_LT(after - before, milliseconds(2000)) << sleep;
  }
  const os::MonotonicTime before = clock.monotonic_time();
  clock.sleep_ms(0);  // gives up the rest of the time slice only
  EXPECT_LT(clock.monotonic_time() - before, milliseconds(2000));
}

TEST(Win32ClockTest, SystemTimeIsTheSystemsOwn) {
  Win32Clock clock;
  const std::int64_t ours = unix_time_ms_from_file_time(clock.precise_system_time());
  SYSTEMTIME system{};
  GetSystemTime(&system);
  FILETIME file{};
  SystemTimeToFileTime(&system, &file);
  const std::int64_t theirs = unix_time_ms_from_file_time(
      (static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
  EXPECT_LT(std::abs(ours - theirs), 1000);
}

TEST(Win32ClockTest, WaitEndsAtItsDeadlineOrWhenStopped) {
  Win32Clock clock;
  const os::MonotonicTime deadline = clock.monotonic_time() + milliseconds(10);
  EXPECT_TRUE(clock.wait_until(deadline, std::stop_token{}));
  EXPECT_GE(clock.monotonic_time(), deadline);
  EXPECT_TRUE(clock.wait_until(clock.monotonic_time() - milliseconds(1), std::stop_token{}));

  std::stop_source stop;
  std::thread stopper([&] {
    clock.sleep_ms(20);
    stop.request_stop();
  });
  const os::MonotonicTime started = clock.monotonic_time();
  EXPECT_FALSE(clock.wait_until(started + std::chrono::minutes(10), stop.get_token()));
  EXPECT_LT(clock.monotonic_time() - started, std::chrono::seconds(30));
  stopper.join();
}

// A stop requested on another thread ends the wait every time, also when the waiting thread
// wakes while that thread is still finishing the stop callback: the wait then has to wait for
// the callback's end, and a lost wake-up there hung the waiting thread for good. The waits run
// on a thread of their own, left behind when they hang, so that a hang fails the test.
TEST(Win32ClockTest, EveryWaitEndsWhenAnotherThreadRequestsTheStop) {
  constexpr int kWaits = 2000;
  const auto clock = std::make_shared<Win32Clock>();
  std::packaged_task<int()> waits([clock] {
    int ended = 0;
    for (int i = 0; i < kWaits; ++i) {
      std::stop_source stop;
      std::thread stopper([stop]() mutable { stop.request_stop(); });
      if (!clock->wait_until(clock->monotonic_time() + std::chrono::minutes(10), stop.get_token())) ++ended;
      stopper.join();
    }
    return ended;
  });
  auto ended = waits.get_future();
  std::thread(std::move(waits)).detach();
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "a wait never ended";
  EXPECT_EQ(ended.get(), kWaits);
}

}  // namespace
}  // namespace sh::win32

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <mutex>
#include <vector>

#include "helper/state/background_loop.h"
#include "helper/state/helper_state.h"
#include "support/sim_fixture.h"

namespace sh::testing {
namespace {

using std::chrono::milliseconds;

// The threads that share the live preview: the preview refresher on its own thread, a client
// polling on the test's thread and a preview stream's receiver, over one HelperState whose capture
// sessions both capture through, on a desktop whose window changes colour all the time. Its
// point is the ThreadSanitizer build (scripts/build tsan), where any unguarded access among them
// fails the run; here it checks what each of them sees.
TEST(PreviewThreadsTest, TheRefresherAPollingClientAndAStreamShareTheCacheAndTheSessions) {
  auto sim = make_sim_platform();
  sim::SimDesktop& desktop = sim->desktop();
  desktop.windows.monitors = {
      {.handle = 0x10001, .monitor = {0, 0, 320, 240}, .work = {0, 0, 320, 240}, .primary = true}};
  desktop.windows.windows = {{.handle = 0x201, .title = u"Changing", .rect = {20, 20, 200, 160}}};
  // A monitor session that delivers a frame every 10 ms.
  desktop.capture.graphics.deliveries.assign(400, sim::SimCaptureDelivery{.delay = milliseconds(10)});
  HelperState state(sim->platform());

  std::mutex woken_mutex;
  int wakes = 0;
  auto receiver = state.preview.updates().subscribe([&] {
    std::lock_guard lock(woken_mutex);
    ++wakes;
  });
  state.preview.update_preview_settings(320, 30, 40);
  auto loop = BackgroundLoop::start(sim->clock(),
                                    [&state](os::MonotonicTime now) { return state.preview.refresh(now); });
  ASSERT_TRUE(loop);

  constexpr std::array<std::uint32_t, 2> kColours{0xFFFF0000, 0xFF0000FF};
  std::vector<std::uint64_t> streamed;
  for (int round = 0; round < 12; ++round) {
    {
      std::lock_guard lock(desktop.mutex);
      desktop.windows.windows[0].color = kColours[round % 2];
    }
    sim->clock().advance(milliseconds(20));  // a refresher round is due and runs on its thread
    state.preview.update_preview_settings(320, 30, 40);
    const auto polled = state.preview.get_preview(round % 3 == 0);
    ASSERT_TRUE(polled) << polled.error();
    EXPECT_GE(polled->preview->sequence, 1u);
    while (const auto received = receiver->try_receive().value) streamed.push_back((*received)->sequence);
  }
  (*loop)->stop();
  while (const auto received = receiver->try_receive().value) streamed.push_back((*received)->sequence);

  ASSERT_FALSE(streamed.empty());
  for (std::size_t i = 1; i < streamed.size(); ++i) EXPECT_LT(streamed[i - 1], streamed[i]);
  EXPECT_EQ(state.preview.latest()->sequence, streamed.back());
  std::lock_guard lock(woken_mutex);
  EXPECT_GE(wakes, static_cast<int>(streamed.size()));
}

}  // namespace
}  // namespace sh::testing

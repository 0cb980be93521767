#include "preview/preview_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "common/geometry.h"
#include "os/sim/sim_clock.h"
#include "preview/preview.h"

namespace sh {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// The simulated clock's system time at its start, in Unix milliseconds.
constexpr std::int64_t kStartMs = 1767225600000;

// A preview cache over a desktop whose image the test sets; captures are counted and may fail.
class PreviewCacheTest : public ::testing::Test {
 protected:
  ImageReply capture(std::int32_t max_width, std::int32_t quality) {
    ++captures_;
    capture_starts_.push_back(clock_.monotonic_time());
    clock_.advance(capture_time_);
    widths_.push_back(max_width);
    qualities_.push_back(quality);
    if (fail_) return std::unexpected(std::string("Capture failed"));
    return CapturedImage{.base64 = image_, .area = area_, .technique = "monitor_dxgi", .version = version_};
  }
  PreviewAnswer poll(std::optional<std::int64_t> interval_ms = std::nullopt) {
    cache_.update_preview_settings(std::nullopt, std::nullopt, interval_ms);
    auto reply = cache_.get_preview(false);
    EXPECT_TRUE(reply) << reply.error();
    return reply ? *reply : PreviewAnswer{std::make_shared<const Preview>(), false};
  }
  static std::tuple<std::uint64_t, std::int64_t, bool> identity(const PreviewAnswer& answer) {
    return {answer.preview->sequence, answer.preview->captured_at, answer.cached};
  }
  // What a preview stream sends for the preview.
  static nlohmann::json message(const Preview& preview) {
    return nlohmann::json::parse(preview.message.head + preview.image.base64 + preview.message.tail);
  }

  sim::SimDesktop desktop_;
  sim::SimClock clock_{desktop_, sim::SimClock::Mode::virtual_time};
  std::string image_ = "AAAA";
  Region area_{0, 0, 1280, 720};
  std::uint64_t version_ = 0;
  bool fail_ = false;
  int captures_ = 0;
  std::vector<std::int32_t> widths_, qualities_;
  os::MonotonicTime capture_time_{0};
  std::vector<os::MonotonicTime> capture_starts_;
  PreviewCache cache_{clock_, [this](std::int32_t w, std::int32_t q) { return capture(w, q); }};
};

// An image of the version and area fingerprinted last is the same JPEG at the same place: its
// text is not fingerprinted again (a text that differed would show). Another area or version is
// fingerprinted.
TEST_F(PreviewCacheTest, AnImageOfTheLastVersionAndAreaKeepsItsFingerprint) {
  struct Step {
    std::string_view change;
    std::uint64_t version;
    Region area;
    std::string text;
    std::uint64_t sequence;
  };
  const Step steps[] = {
      {"the first image", 7, {0, 0, 1280, 720}, "AAAA", 1},
      {"the same version, its text not read", 7, {0, 0, 1280, 720}, "BBBB", 1},
      {"the same version at another place", 7, {10, 0, 1280, 720}, "BBBB", 2},
      {"another version", 8, {10, 0, 1280, 720}, "CCCC", 3},
      {"no version", 0, {10, 0, 1280, 720}, "DDDD", 4},
      {"no version, the same text", 0, {10, 0, 1280, 720}, "DDDD", 4},
  };
  for (const Step& step : steps) {
    version_ = step.version;
    area_ = step.area;
    image_ = step.text;
    const auto stored = cache_.forced_stored_preview();
    ASSERT_TRUE(stored) << step.change;
    EXPECT_EQ((*stored)->sequence, step.sequence) << step.change;
  }
}

TEST_F(PreviewCacheTest, StoresChangedImagesAndRepeatsTheStoredObjectOtherwise) {
  EXPECT_EQ(identity(poll()), std::make_tuple(1u, kStartMs, false));
  EXPECT_EQ(poll().preview->image.base64, "AAAA");

  clock_.advance(milliseconds(124));  // within the interval: no capture
  EXPECT_EQ(identity(poll()), std::make_tuple(1u, kStartMs, true));
  EXPECT_EQ(captures_, 1);

  clock_.advance(milliseconds(1));  // an age equal to the interval captures; the screen is unchanged
  EXPECT_EQ(identity(poll()), std::make_tuple(1u, kStartMs, true));
  EXPECT_EQ(captures_, 2);

  image_ = "BBBB";
  clock_.advance(milliseconds(125));
  EXPECT_EQ(identity(poll()), std::make_tuple(2u, kStartMs + 250, false));
  const nlohmann::json stored = message(*cache_.latest());
  EXPECT_EQ(stored["previewSequence"], 2u);
  EXPECT_EQ(stored["capturedAt"], kStartMs + 250);
  EXPECT_EQ(stored["previewCached"], false);
  EXPECT_EQ(stored["base64"], "BBBB");
}

TEST_F(PreviewCacheTest, APreviewWhosePlaceOrSizeChangesWithTheSameImageCountsAsChanged) {
  const std::pair<const char*, void (*)(Region&)> changes[] = {
      {"width", [](Region& area) { area.width += 2; }},
      {"height", [](Region& area) { area.height += 2; }},
      {"left", [](Region& area) { area.x -= 1920; }},
      {"top", [](Region& area) { area.y -= 8; }},
  };
  std::uint64_t sequence = poll().preview->sequence;
  for (const auto& [name, change] : changes) {
    change(area_);
    clock_.advance(milliseconds(125));
    const PreviewAnswer answer = poll();
    EXPECT_EQ(answer.preview->sequence, ++sequence) << name;
    EXPECT_FALSE(answer.cached) << name;
  }
}

TEST_F(PreviewCacheTest, AFailedCaptureLeavesTheCacheAsItWas) {
  poll();
  clock_.advance(milliseconds(200));
  fail_ = true;
  cache_.update_preview_settings(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(cache_.get_preview(false).error(), "Capture failed");
  fail_ = false;
  image_ = "CCCC";
  EXPECT_EQ(identity(poll()), std::make_tuple(2u, kStartMs + 200, false));  // tried again at once
  EXPECT_EQ(captures_, 3);
}

TEST_F(PreviewCacheTest, LimitsSettingsAndRestoresDefaultsForAbsentValues) {
  struct Case {
    std::optional<std::int32_t> max_width, quality;
    std::optional<std::int64_t> interval_ms;
    PreviewSettings expected;
  };
  const Case cases[] = {
      {100, 10, 10, {320, 30, 40}},
      {5000, 95, 5000, {5000, 90, 1000}},
      {640, 75, 300, {640, 75, 300}},
      {std::nullopt, std::nullopt, std::nullopt, {1280, 60, 125}},
  };
  for (const Case& c : cases) {
    cache_.update_preview_settings(c.max_width, c.quality, c.interval_ms);
    EXPECT_EQ(cache_.settings(), c.expected) << c.expected.max_width;
  }
  cache_.update_preview_settings(5000, 95, std::nullopt);
  ASSERT_TRUE(cache_.get_preview(true));
  EXPECT_EQ(widths_.back(), 5000);
  EXPECT_EQ(qualities_.back(), 90);
}

TEST_F(PreviewCacheTest, ChangedImagesAreBroadcastAndForcedCapturesIgnoreTheInterval) {
  auto receiver = cache_.updates().subscribe();
  poll();
  image_ = "DDDD";
  ASSERT_TRUE(cache_.get_preview(true));
  ASSERT_TRUE(cache_.get_preview(true));  // unchanged: not broadcast
  EXPECT_EQ(captures_, 3);
  const auto first = receiver->try_receive();
  const auto second = receiver->try_receive();
  ASSERT_TRUE(first.value && second.value);
  EXPECT_EQ((*first.value)->sequence, 1u);
  EXPECT_EQ((*second.value)->sequence, 2u);
  EXPECT_FALSE(receiver->try_receive().value);
}

// A stream sends every preview as stored, even a forced capture of an image it already holds.
TEST_F(PreviewCacheTest, AForcedCaptureForAStreamIsTheStoredObject) {
  poll();
  const auto repeated = cache_.forced_stored_preview();
  ASSERT_TRUE(repeated) << repeated.error();
  EXPECT_EQ(identity({*repeated, false}), std::make_tuple(1u, kStartMs, false));
  EXPECT_EQ(captures_, 2);
  fail_ = true;
  EXPECT_EQ(cache_.forced_stored_preview().error(), "Capture failed");
}

TEST_F(PreviewCacheTest, RefresherCapturesOnlyWhileAViewerIsActiveAndWakesEveryHalfInterval) {
  // No viewer yet: nothing is captured, and the next round is half the default interval away.
  EXPECT_EQ(cache_.refresh(clock_.monotonic_time()), milliseconds(62));
  EXPECT_EQ(captures_, 0);

  cache_.update_preview_settings(std::nullopt, std::nullopt, 1000);
  for (int round = 0; round <= 14; ++round) {  // every 500 ms for 7 seconds of a changing screen
    image_ += "x";
    EXPECT_EQ(cache_.refresh(clock_.monotonic_time()), clock_.monotonic_time() + milliseconds(500));
    // A capture each second while the viewer counts as active (up to 5000 ms after it asked).
    EXPECT_EQ(captures_, std::min(round / 2 + 1, 6)) << round * 500 << " ms";
    clock_.advance(milliseconds(500));
  }
}

TEST_F(PreviewCacheTest, RefresherStartsACaptureEveryIntervalWhateverACaptureTakes) {
  cache_.update_preview_settings(std::nullopt, std::nullopt, 40);
  // A capture that ends inside a millisecond (16.5 ms) still leaves the next one on its time.
  for (const os::MonotonicTime taking : {0us, 16'000us, 16'500us, 20'000us, 39'000us}) {
    capture_time_ = taking;
    capture_starts_.clear();
    const os::MonotonicTime end = clock_.monotonic_time() + milliseconds(400);
    while (clock_.monotonic_time() < end) {
      image_ += "x";
      const os::MonotonicTime next = cache_.refresh(clock_.monotonic_time());
      ASSERT_GT(next, clock_.monotonic_time());
      clock_.advance(next - clock_.monotonic_time());
    }
    ASSERT_EQ(capture_starts_.size(), 10u) << taking.count() << " us a capture";
    for (std::size_t i = 1; i < capture_starts_.size(); ++i)
      EXPECT_EQ(capture_starts_[i] - capture_starts_[i - 1], milliseconds(40))
          << taking.count() << " us a capture";
    cache_.update_preview_settings(std::nullopt, std::nullopt, 40);
  }
  // A capture that takes longer than the interval, or fails, is followed by half an interval.
  for (const bool failing : {false, true}) {
    capture_time_ = milliseconds(failing ? 0 : 50);
    fail_ = failing;
    clock_.advance(milliseconds(40));
    const os::MonotonicTime next = cache_.refresh(clock_.monotonic_time());
    EXPECT_EQ(next, clock_.monotonic_time() + milliseconds(20)) << failing;
  }
}

TEST_F(PreviewCacheTest, FingerprintCoversTheImageAndItsPlace) {
  const CapturedImage base{.base64 = "AAAA", .area = {0, 0, 2, 2}};
  auto moved = base;
  moved.area.x = -1920;
  auto other_text = base;
  other_text.base64 = "AAAB";
  EXPECT_EQ(preview_fingerprint(base), preview_fingerprint(CapturedImage(base)));
  EXPECT_NE(preview_fingerprint(base), preview_fingerprint(moved));
  EXPECT_NE(preview_fingerprint(base), preview_fingerprint(other_text));
}

TEST(PreviewUpdates, AReceiverThatFellBehindKeepsTheNewestAndIsToldOnce) {
  PreviewUpdates updates(kPreviewUpdatesRoom);
  EXPECT_FALSE(updates.send(nullptr));  // no receiver
  int wakes = 0;
  auto receiver = updates.subscribe([&] { ++wakes; });
  for (std::uint64_t i = 1; i <= 10; ++i)
    EXPECT_TRUE(updates.send(std::make_shared<const Preview>(Preview{.sequence = i})));
  EXPECT_EQ(wakes, 10);
  auto received = receiver->try_receive();
  EXPECT_TRUE(received.lagged);
  EXPECT_EQ((*received.value)->sequence, 3u);
  for (std::uint64_t i = 4; i <= 10; ++i) {
    received = receiver->try_receive();
    EXPECT_FALSE(received.lagged);
    EXPECT_EQ((*received.value)->sequence, i);
  }
  EXPECT_FALSE(receiver->try_receive().value);
  receiver.reset();
  EXPECT_FALSE(updates.send(nullptr));  // a dropped receiver no longer counts
}

// Viewers that come and go while nothing is sent leave nothing behind, also while another thread
// sends (a receiver then may end on the sending thread).
TEST(PreviewUpdates, AReceiverLeavesTheChannelWhenDropped) {
  PreviewUpdates updates(kPreviewUpdatesRoom);
  auto kept = updates.subscribe();
  for (int i = 0; i < 100; ++i) updates.subscribe();
  EXPECT_EQ(updates.subscriber_count(), 1u);

  std::atomic<bool> sending = true;
  std::thread sender([&] {
    while (sending) updates.send(std::make_shared<const Preview>());
  });
  for (int i = 0; i < 1000; ++i) updates.subscribe([] {})->try_receive();
  sending = false;
  sender.join();
  EXPECT_EQ(updates.subscriber_count(), 1u);

  auto outliving = std::make_unique<PreviewUpdates>(1);
  auto receiver = outliving->subscribe();
  outliving.reset();
  receiver.reset();
}

}  // namespace
}  // namespace sh

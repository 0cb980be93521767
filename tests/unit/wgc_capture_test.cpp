#include "capture/wgc_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "capture/capture_failure_kind.h"
#include "capture/wgc_settings.h"
#include "capture_fixture.h"

namespace sh::testing {
namespace {

using std::chrono::milliseconds;
using Delivery = sim::SimCaptureDelivery;

class WgcSessions : public CaptureTest {
 protected:
  sim::SimGraphicsCaptureState& graphics() { return desktop().capture.graphics; }
  sim::SimClock& clock() { return sim_->clock(); }
  os::MonotonicTime now() { return clock().monotonic_time(); }

  WindowEntry window(os::WindowHandle handle) { return {desktop().windows.find(handle)->rect, handle, 0}; }
  std::expected<SharedFrame, std::string> capture_window(
      os::WindowHandle handle, std::optional<std::uint32_t> max_width = std::nullopt) {
    return wgc_.capture_window_wgc(window(handle), std::to_string(handle), max_width);
  }

  WgcCapture wgc_{platform().graphics_capture, platform().clock};
};

TEST_F(WgcSessions, FirstRequestFindsNoFrameYetAndALaterOneTheSessionsFrame) {
  graphics().deliveries = {Delivery{.delay = milliseconds(20)}};
  const auto first = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(), "WGC monitor capture did not yield a frame yet");
  EXPECT_EQ(capture_failure_kind(first.error()), "dxgi_no_frame");
  EXPECT_EQ(now(), milliseconds(16)) << "16 ms of 1 ms polls";

  const auto second = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ((*second)->label, "monitor_wgc");
  EXPECT_EQ((*second)->width, 64u);
  EXPECT_EQ((*second)->height, 48u);
  EXPECT_EQ(pixel_at((*second)->pixels, 64, 10, 10), kRed);
  EXPECT_EQ(pixel_at((*second)->pixels, 64, 2, 2), kBackground);
  EXPECT_EQ(now(), milliseconds(20)) << "taken the moment it arrived";
  EXPECT_EQ(graphics().starts.size(), 1u) << "the session is reused";
}

TEST_F(WgcSessions, OnAnUnchangedScreenTheSecondRequestWaitsAndGetsTheCachedFrame) {
  graphics().deliveries = {Delivery{.delay = milliseconds(1)}};
  const auto fresh = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_TRUE(fresh);
  const os::MonotonicTime before = now();
  const auto cached = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, *fresh) << "the very frame, neither read nor copied again";
  EXPECT_EQ(now() - before, milliseconds(16));
  EXPECT_EQ(graphics().frames_delivered, 1u);
  EXPECT_EQ(graphics().frames_read, 1u);
}

// Frames stay on the device as they arrive; only a request copies one, the latest, to the CPU.
TEST_F(WgcSessions, OnlyTheFrameARequestReadsIsCopiedFromTheDevice) {
  graphics().deliveries.assign(5, Delivery{.delay = milliseconds(20)});
  ASSERT_FALSE(wgc_.capture_monitor_wgc(monitor_entry(0))) << "starts the session";
  clock().advance(milliseconds(100));
  ASSERT_EQ(graphics().frames_delivered, 5u);
  EXPECT_EQ(graphics().frames_read, 0u);
  ASSERT_TRUE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  EXPECT_EQ(graphics().frames_read, 1u);
}

TEST_F(WgcSessions, AMonitorSessionIsReplacedWhenItsHandleChanges) {
  ASSERT_FALSE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  MonitorEntry same_id_other_handle = monitor_entry(1);
  same_id_other_handle.id = "1";
  ASSERT_FALSE(wgc_.capture_monitor_wgc(same_id_other_handle));
  ASSERT_EQ(graphics().starts.size(), 2u);
  EXPECT_EQ(graphics().starts[1].target, (os::CaptureTarget{os::CaptureTarget::Kind::monitor, 0x10002}));
  EXPECT_EQ(graphics().live_sessions, 1u) << "the first was stopped and joined";
}

TEST_F(WgcSessions, EachMonitorKeepsItsOwnSessionUntilItIsGone) {
  graphics().deliveries = {Delivery{.delay = milliseconds(20)}};
  ASSERT_FALSE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  ASSERT_FALSE(wgc_.capture_monitor_wgc(monitor_entry(1)));
  const auto first = wgc_.capture_monitor_wgc(monitor_entry(0));
  const auto second = wgc_.capture_monitor_wgc(monitor_entry(1));
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ((*first)->width, 64u);
  EXPECT_EQ((*second)->width, 32u);
  EXPECT_EQ(graphics().starts.size(), 2u);
  EXPECT_EQ(graphics().live_sessions, 2u);
  const MonitorEntry present[] = {monitor_entry(1)};
  wgc_.keep_monitor_sessions_of(present);
  EXPECT_EQ(graphics().live_sessions, 1u) << "the session of the monitor that is gone was stopped";
  ASSERT_TRUE(wgc_.capture_monitor_wgc(monitor_entry(1)));
  EXPECT_EQ(graphics().starts.size(), 2u);
}

// A session that nobody reads is stopped (its capture border with it); a read keeps it alive and
// the next request after the stop starts a new one.
TEST_F(WgcSessions, SessionsUnreadForTheIdleLimitAreStopped) {
  graphics().deliveries = {Delivery{.delay = milliseconds(1)}};
  ASSERT_TRUE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  ASSERT_TRUE(capture_window(0x201));
  clock().advance(wgc_idle_limit - milliseconds(20));
  EXPECT_EQ(wgc_.stop_idle_sessions(now()), now() + wgc_idle_check_interval);
  EXPECT_EQ(graphics().live_sessions, 2u);
  ASSERT_TRUE(capture_window(0x201)) << "a read";
  clock().advance(milliseconds(40));
  wgc_.stop_idle_sessions(now());
  EXPECT_EQ(graphics().live_sessions, 1u) << "the monitor's session went unread";
  clock().advance(wgc_idle_limit);
  wgc_.stop_idle_sessions(now());
  EXPECT_EQ(graphics().live_sessions, 0u);
  ASSERT_TRUE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  EXPECT_EQ(graphics().starts.size(), 3u) << "a new session";
}

TEST_F(WgcSessions, WindowSessionsAreReplacedByAnotherWindowOrAnotherWidth) {
  graphics().deliveries = {Delivery{.delay = milliseconds(5)}};
  const auto red = capture_window(0x201);
  ASSERT_TRUE(red) << red.error();
  EXPECT_EQ((*red)->label, "window_wgc");
  EXPECT_EQ((*red)->width, 16u);
  EXPECT_EQ(pixel_at((*red)->pixels, 16, 0, 0), kRed);

  ASSERT_TRUE(capture_window(0x202));
  const auto narrow = capture_window(0x202, 8);
  ASSERT_TRUE(narrow);
  EXPECT_EQ((*narrow)->width, 8u);
  EXPECT_EQ((*narrow)->height, 8u) << "28 x 8 / 24 = 9.3, made even";
  const auto again = capture_window(0x201);
  ASSERT_TRUE(again) << "a new session for the first window, with a frame 5 ms later";

  ASSERT_EQ(graphics().starts.size(), 4u);
  EXPECT_EQ(graphics().starts[0].target, (os::CaptureTarget{os::CaptureTarget::Kind::window, 0x201}));
  EXPECT_EQ(graphics().starts[3].target, (os::CaptureTarget{os::CaptureTarget::Kind::window, 0x201}));
  EXPECT_EQ(graphics().live_sessions, 1u);
}

// The frame that first shows a resized window still arrives in the pool's old buffer: it is as
// large as the box both cover (clipped when the window grew, without the buffer's undefined rest
// when it shrank); the pool follows the content for the frames after it.
TEST_F(WgcSessions, AFrameIsAsLargeAsItsContentWithinItsTexture) {
  struct Case {
    const char* name;
    Rect resized;
    std::uint32_t first_width, first_height;
  };
  const Case cases[] = {{"Grown", {8, 8, 40, 30}, 16, 12}, {"Shrunk", {8, 8, 18, 14}, 10, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desktop().windows.find(0x201)->rect = {8, 8, 24, 20};
    graphics().deliveries = {Delivery{.delay = milliseconds(1)}, Delivery{.delay = milliseconds(30)},
                             Delivery{.delay = milliseconds(30)}};
    graphics().pool_recreations = 0;
    WgcCapture wgc(platform().graphics_capture, platform().clock);
    const auto before = wgc.capture_window_wgc(window(0x201), "513", std::nullopt);
    ASSERT_TRUE(before) << before.error();
    EXPECT_EQ((*before)->width, 16u);
    desktop().windows.find(0x201)->rect = c.resized;
    const std::uint32_t width = static_cast<std::uint32_t>(c.resized.width());
    const std::uint32_t height = static_cast<std::uint32_t>(c.resized.height());
    clock().advance(milliseconds(30));
    const auto first = wgc.capture_window_wgc(window(0x201), "513", std::nullopt);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ((*first)->width, c.first_width);
    EXPECT_EQ((*first)->height, c.first_height);
    EXPECT_EQ(pixel_at((*first)->pixels, c.first_width, c.first_width - 1, c.first_height - 1), kRed)
        << "no undefined bytes of the buffer";
    clock().advance(milliseconds(30));
    const auto after = wgc.capture_window_wgc(window(0x201), "513", std::nullopt);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ((*after)->width, width);
    EXPECT_EQ((*after)->height, height);
    EXPECT_EQ(pixel_at((*after)->pixels, width, width - 1, height - 1), kRed);
    EXPECT_EQ(graphics().pool_recreations, 1u);
  }
}

TEST_F(WgcSessions, PaddedRowsAreCopiedWithoutTheirPadding) {
  graphics().deliveries = {Delivery{.delay = milliseconds(1), .row_padding = 12}};
  const auto frame = capture_window(0x202);
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)->pixels.size(), 24u * 28 * 4);
  EXPECT_EQ(pixel_at((*frame)->pixels, 24, 23, 27), kBlue);
}

struct CallbackFailureCase {
  const char* name;
  Delivery delivery;
  std::string error;
};

class WgcCallbackFailures : public WgcSessions, public ::testing::WithParamInterface<CallbackFailureCase> {};

// A halted session is not served as if it were alive: the next request starts a new one.
TEST_P(WgcCallbackFailures, HaltTheCaptureWhichTheNextRequestReplaces) {
  Delivery bad = GetParam().delivery;
  bad.delay = milliseconds(2);
  graphics().deliveries = {Delivery{.delay = milliseconds(1)}, bad, Delivery{.delay = milliseconds(1)}};
  ASSERT_TRUE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  const auto cached = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_TRUE(cached) << "the frame from before the failure";
  EXPECT_EQ(graphics().frames_delivered, 2u) << "nothing after the failing frame";
  EXPECT_EQ(graphics().starts.size(), 1u);
  const os::MonotonicTime before = now();
  const auto fresh = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_EQ(now() - before, milliseconds(1)) << "the new session's first frame, not the cached one";
  EXPECT_EQ(graphics().starts.size(), 2u);
  EXPECT_EQ(graphics().live_sessions, 1u);
  EXPECT_EQ(graphics().callback_errors.front(), GetParam().error);
}

// A frame that cannot be read from the device (a lost device) fails its request and halts the
// session; the next request starts a new one.
TEST_F(WgcSessions, AFailedReadHaltsTheSessionWhichTheNextRequestReplaces) {
  graphics().deliveries = {
      Delivery{.delay = milliseconds(1)},
      Delivery{.delay = milliseconds(2),
               .map_error = os::FailedCall{
                   "Map", {0x887A0005, true, "The GPU device instance has been suspended.\r\n"}}}};
  ASSERT_TRUE(wgc_.capture_monitor_wgc(monitor_entry(0)));
  const auto failed = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(),
            "Failed to map WGC frame buffer: Map: The GPU device instance has been suspended. (0x887A0005)");
  const auto fresh = wgc_.capture_monitor_wgc(monitor_entry(0));
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_EQ(graphics().starts.size(), 2u);
  EXPECT_EQ(graphics().live_sessions, 1u);
}

// The border stays unless the user allowed borderless capture, which is asked once, where the
// border can be turned off at all; a failed request changes nothing else.
TEST_F(WgcSessions, BorderlessCaptureIsRequestedOnceWhereTheBorderCanBeTurnedOff) {
  struct Case {
    const char* name;
    bool border_property;
    bool request_fails;
    std::uint32_t requests;
  };
  for (const Case c : {Case{"Present", true, false, 1}, Case{"RequestFails", true, true, 1},
                       Case{"PropertyAbsent", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    graphics().borderless_requests = 0;
    graphics().starts.clear();
    graphics().absent_properties.clear();
    if (!c.border_property) graphics().absent_properties = {u"IsBorderRequired"};
    graphics().borderless_request_error.reset();
    if (c.request_fails)
      graphics().borderless_request_error =
          os::FailedCall{"RequestAccessAsync", {0x80070005, true, "Denied"}};
    WgcCapture wgc(platform().graphics_capture, platform().clock);
    (void)wgc.capture_monitor_wgc(monitor_entry(0));
    (void)wgc.capture_monitor_wgc(monitor_entry(1));
    (void)wgc.capture_window_wgc(window(0x201), "513", std::nullopt);
    EXPECT_EQ(graphics().starts.size(), 3u);
    EXPECT_EQ(graphics().borderless_requests, c.requests);
  }
}

TEST_F(WgcSessions, AWindowWhoseItemClosedGetsANewSession) {
  graphics().deliveries = {Delivery{.delay = milliseconds(1)},
                           Delivery{.delay = milliseconds(2), .closes_item = true}};
  ASSERT_TRUE(capture_window(0x201));
  clock().advance(milliseconds(5));
  ASSERT_TRUE(capture_window(0x201));
  EXPECT_EQ(graphics().starts.size(), 2u);
  EXPECT_EQ(graphics().live_sessions, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WgcCallbackFailures,
    ::testing::Values(CallbackFailureCase{"Rgba8", Delivery{.format = os::CapturePixelFormat::rgba8},
                                          "Unsupported WGC color format Rgba8; expected Bgra8"},
                      CallbackFailureCase{"Rgba16F", Delivery{.format = os::CapturePixelFormat::rgba16f},
                                          "Unsupported WGC color format Rgba16F; expected Bgra8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WgcSessions, AFailedStartLeavesNoSessionAndTheNextRequestTriesAgain) {
  graphics().start_failures = 1;
  const auto failed = capture_window(0x201);
  ASSERT_FALSE(failed);
  EXPECT_EQ(
      failed.error(),
      "Failed to initialize WGC window capture for 513: CreateForMonitor: Class not registered (0x80040154)");
  EXPECT_EQ(graphics().live_sessions, 0u);
  EXPECT_EQ(capture_window(0x201).error(), "WGC window capture did not yield a frame yet");
  EXPECT_EQ(graphics().starts.size(), 1u);
}

TEST_F(WgcSessions, UnsupportedCaptureFailsToStart) {
  graphics().capture_supported = false;
  const auto failed = wgc_.capture_monitor_wgc(monitor_entry(1));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(),
            "Failed to initialize WGC monitor capture for 2: Windows Graphics Capture is not supported");
  EXPECT_EQ(capture_failure_kind(failed.error()), "failed_to_initialize_wgc_monitor");
  EXPECT_TRUE(graphics().starts.empty());
}

struct SettingsCase {
  const char* name;
  std::function<void(sim::SimGraphicsCaptureState&)> script;
  os::CaptureTarget::Kind kind;
  bool supported;
  os::CaptureSessionSettings settings;
};

class WgcSettings : public WgcSessions, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(WgcSettings, FollowSupportAndThePlatformsProperties) {
  GetParam().script(graphics());
  EXPECT_EQ(wgc_capture_supported(platform().graphics_capture), GetParam().supported);
  EXPECT_EQ(wgc_session_settings(platform().graphics_capture, GetParam().kind, GetParam().supported),
            GetParam().settings);
}

const os::CaptureSessionSettings kAllOff{false, false, milliseconds(8), std::nullopt};
const OsError kQueryFailure{0x80040154, true, "Class not registered"};

INSTANTIATE_TEST_SUITE_P(
    Cases, WgcSettings,
    ::testing::Values(SettingsCase{"MonitorEverythingPresent", [](auto&) {}, os::CaptureTarget::Kind::monitor,
                                   true, kAllOff},
                      SettingsCase{"WindowIncludesSecondaryWindows",
                                   [](auto&) {},
                                   os::CaptureTarget::Kind::window,
                                   true,
                                   {false, false, milliseconds(8), true}},
                      SettingsCase{"PropertiesAbsent",
                                   [](auto& g) {
                                     g.absent_properties = {u"IsBorderRequired", u"IncludeSecondaryWindows"};
                                   },
                                   os::CaptureTarget::Kind::window,
                                   true,
                                   {false, std::nullopt, milliseconds(8), std::nullopt}},
                      SettingsCase{"PropertyQueryFails",
                                   [](auto& g) { g.property_query_error = kQueryFailure; },
                                   os::CaptureTarget::Kind::window,
                                   true,
                                   {}},
                      SettingsCase{"ContractMissing",
                                   [](auto& g) { g.contract_present = false; },
                                   os::CaptureTarget::Kind::window,
                                   false,
                                   {}},
                      SettingsCase{"ContractQueryFails",
                                   [](auto& g) { g.contract_query_error = kQueryFailure; },
                                   os::CaptureTarget::Kind::monitor,
                                   false,
                                   {}},
                      SettingsCase{"SupportQueryFails",
                                   [](auto& g) { g.supported_query_error = kQueryFailure; },
                                   os::CaptureTarget::Kind::monitor,
                                   false,
                                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WgcFrameSlotsTest, AnArrivalIsTakenOnceAndTheCacheKeepsTheNewestFrame) {
  WgcFrameSlots slots("monitor_wgc");
  EXPECT_FALSE(slots.take_arrival());
  slots.note_arrival();
  slots.note_arrival();
  EXPECT_TRUE(slots.take_arrival()) << "two arrivals, one frame kept: the newest";
  EXPECT_FALSE(slots.take_arrival());
  EXPECT_EQ(slots.cached(), nullptr);
  const SharedFrame frame = std::make_shared<const BgraFrame>(BgraFrame{{1, 2, 3, 4}, 1, 1, "monitor_wgc"});
  slots.cache(frame);
  EXPECT_EQ(slots.cached(), frame);
  EXPECT_EQ(slots.cached(), frame) << "cached is never emptied";
}

}  // namespace
}  // namespace sh::testing

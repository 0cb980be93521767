#include "capture/dxgi_capture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_failure_kind.h"
#include "capture_fixture.h"

namespace sh::testing {
namespace {

using Outcome = sim::SimAcquireOutcome;

Outcome solid_frame(std::uint32_t width, std::uint32_t height, std::uint32_t color) {
  Outcome frame{.kind = os::AcquireOutcome::frame, .width = width, .height = height};
  for (std::uint32_t i = 0; i < width * height; ++i) {
    for (const int shift : {0, 8, 16, 24}) frame.pixels.push_back(static_cast<std::uint8_t>(color >> shift));
  }
  return frame;
}

Outcome timeout() {
  return {.kind = os::AcquireOutcome::timeout};
}
Outcome access_lost() {
  return {.kind = os::AcquireOutcome::access_lost};
}
Outcome device_removed() {
  return {
      .kind = os::AcquireOutcome::device_lost,
      .error = {"AcquireNextFrame", {0x887A0005, true, "The GPU device instance has been suspended.\r\n"}}};
}
Outcome device_reset() {
  return {.kind = os::AcquireOutcome::device_lost,
          .error = {"ReleaseFrame", {0x887A0007, true, "The GPU will not respond to more commands.\r\n"}}};
}
Outcome failure() {
  return {.kind = os::AcquireOutcome::error,
          .error = {"AcquireNextFrame", {0x887A0026, true, "The keyed mutex was abandoned.\r\n"}}};
}
Outcome unmappable_frame() {
  Outcome frame = solid_frame(2, 2, kRed);
  frame.map_error = os::FailedCall{"Map", {0x80070057, true, "The parameter is incorrect.\r\n"}};
  return frame;
}

constexpr std::string_view kNoFrameYet = "DXGI duplication did not yield a frame yet";

class DxgiSession : public CaptureTest {
 protected:
  void script(std::vector<Outcome> outcomes) {
    duplication_state().script.assign(outcomes.begin(), outcomes.end());
  }
  // A copy of the frame, so that the session may reuse its buffer for the next one.
  std::expected<BgraFrame, std::string> capture(std::size_t monitor = 0) {
    return capture_with(dxgi_, monitor);
  }
  std::expected<BgraFrame, std::string> capture_with(DxgiCapture& dxgi, std::size_t monitor = 0) {
    return copied(dxgi.capture_monitor_dxgi(monitor_entry(monitor)));
  }

  DxgiCapture dxgi_{platform().duplication};
};

TEST_F(DxgiSession, OpensForTheMonitorAndReturnsItsImage) {
  const auto frame = capture();
  ASSERT_TRUE(frame) << frame.error();
  EXPECT_EQ(frame->label, "monitor_dxgi");
  EXPECT_EQ(frame->width, 64u);
  EXPECT_EQ(frame->height, 48u);
  EXPECT_EQ(pixel_at(frame->pixels, 64, 10, 10), kRed);
  EXPECT_EQ(duplication_state().opened, std::vector<os::MonitorHandle>{0x10001});
  EXPECT_EQ(duplication_state().acquire_timeouts_ms, std::vector<std::uint32_t>{16});
}

TEST_F(DxgiSession, ReusesTheSessionAndReturnsTheCachedFrameOnATimeout) {
  script({solid_frame(4, 2, kRed), timeout()});
  const auto first = capture();
  const auto second = capture();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->pixels, first->pixels);
  EXPECT_EQ(second->label, "monitor_dxgi");
  EXPECT_EQ(duplication_state().open_attempts, 1u);
  EXPECT_EQ(duplication_state().acquire_timeouts_ms, (std::vector<std::uint32_t>{16, 16}));
  EXPECT_EQ(duplication_state().frames_released, 1u) << "the held frame goes back before the next wait";
}

TEST_F(DxgiSession, AFailedMappingLeavesTheCachedFrameAsItWas) {
  script({solid_frame(4, 2, kRed), unmappable_frame(), timeout()});
  const auto first = capture();
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(capture());
  const auto cached = capture();
  ASSERT_TRUE(cached) << cached.error();
  EXPECT_EQ(cached->width, 4u);
  EXPECT_EQ(cached->height, 2u);
  EXPECT_EQ(cached->pixels, first->pixels);
}

TEST_F(DxgiSession, ANewFrameTakesTheBufferOfOneNoLongerHeldNeverOfOneStillHeld) {
  script({solid_frame(4, 2, kRed), solid_frame(4, 2, kGreen), solid_frame(4, 2, kBlue), timeout()});
  auto red = dxgi_.capture_monitor_dxgi(monitor_entry(0));
  ASSERT_TRUE(red) << red.error();
  const std::uint8_t* red_memory = (*red)->pixels.data();
  const auto green = dxgi_.capture_monitor_dxgi(monitor_entry(0));
  ASSERT_TRUE(green) << green.error();
  EXPECT_NE((*green)->pixels.data(), red_memory);
  EXPECT_EQ(pixel_at((*red)->pixels, 4, 3, 1), kRed) << "a frame still held is never written";
  EXPECT_EQ(pixel_at((*green)->pixels, 4, 3, 1), kGreen);
  red = std::unexpected("released");
  const auto blue = dxgi_.capture_monitor_dxgi(monitor_entry(0));
  ASSERT_TRUE(blue) << blue.error();
  EXPECT_EQ((*blue)->pixels.data(), red_memory) << "the released frame's buffer";
  EXPECT_EQ(pixel_at((*blue)->pixels, 4, 3, 1), kBlue);
  EXPECT_EQ(pixel_at((*green)->pixels, 4, 3, 1), kGreen);
  const auto cached = dxgi_.capture_monitor_dxgi(monitor_entry(0));
  ASSERT_TRUE(cached) << cached.error();
  EXPECT_EQ(*cached, *blue) << "the cached frame itself, not a copy";
}

TEST_F(DxgiSession, EachMonitorKeepsItsOwnDuplicationAndCachedFrame) {
  script({solid_frame(4, 2, kRed), solid_frame(4, 2, kGreen), timeout(), timeout()});
  ASSERT_TRUE(capture(0));
  ASSERT_TRUE(capture(1));
  const auto first = capture(0);
  const auto second = capture(1);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(pixel_at(first->pixels, 4, 0, 0), kRed);
  EXPECT_EQ(pixel_at(second->pixels, 4, 0, 0), kGreen);
  EXPECT_EQ(duplication_state().opened, (std::vector<os::MonitorHandle>{0x10001, 0x10002}));
  EXPECT_EQ(duplication_state().live, (std::vector<os::MonitorHandle>{0x10001, 0x10002}));
}

TEST_F(DxgiSession, MonitorsThatAreGoneLoseTheirDuplications) {
  ASSERT_TRUE(capture(0));
  ASSERT_TRUE(capture(1));
  MonitorEntry moved = monitor_entry(1);
  moved.handle = 0x10003;
  const MonitorEntry present[] = {monitor_entry(0), moved};
  dxgi_.keep_sessions_of(present);
  EXPECT_EQ(duplication_state().live, std::vector<os::MonitorHandle>{0x10001})
      << "a new handle is another monitor";
  dxgi_.keep_sessions_of({});
  EXPECT_TRUE(duplication_state().live.empty());
  ASSERT_TRUE(capture(0)) << "opened again when it comes back";
}

TEST_F(DxgiSession, TheSameIdWithAnotherHandleIsAnotherMonitor) {
  ASSERT_TRUE(capture(0));
  MonitorEntry moved = monitor_entry(0);
  moved.handle = 0x10002;
  ASSERT_TRUE(dxgi_.capture_monitor_dxgi(moved));
  EXPECT_EQ(duplication_state().opened, (std::vector<os::MonitorHandle>{0x10001, 0x10002}));
  EXPECT_EQ(duplication_state().live, std::vector<os::MonitorHandle>{0x10002});
}

TEST_F(DxgiSession, AMonitorWithoutHandleIsNotLookedUp) {
  MonitorEntry monitor = monitor_entry(1);
  monitor.handle = 0;
  const auto frame = dxgi_.capture_monitor_dxgi(monitor);
  EXPECT_EQ(frame,
            std::unexpected(std::string("Failed to resolve DXGI monitor 2: invalid raw monitor handle")));
  EXPECT_EQ(capture_failure_kind(frame.error()), "dxgi_monitor_lookup");
  EXPECT_EQ(duplication_state().open_attempts, 0u);
}

TEST_F(DxgiSession, AFailedOpeningLeavesTheOtherMonitorsSession) {
  script({solid_frame(4, 2, kRed), timeout()});
  const auto first = capture(0);
  duplication_state().open_failures = 1;
  EXPECT_FALSE(capture(1));
  const auto again = capture(0);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->pixels, first->pixels);
}

TEST_F(DxgiSession, ALostAccessReopensAndDeliversInTheSameCall) {
  script({solid_frame(4, 2, kRed), access_lost(), solid_frame(4, 2, kGreen), timeout()});
  ASSERT_TRUE(capture());
  const auto after_reset = capture();
  ASSERT_TRUE(after_reset) << after_reset.error();
  EXPECT_EQ(pixel_at(after_reset->pixels, 4, 0, 0), kGreen);
  const auto cached = capture();
  ASSERT_TRUE(cached);
  EXPECT_EQ(pixel_at(cached->pixels, 4, 0, 0), kGreen) << "the frame after the reset is the cached one";
  EXPECT_EQ(duplication_state().opened.size(), 2u);
  EXPECT_EQ(duplication_state().live.size(), 1u);
}

// A driver update or reset removes the device under the duplication; the session is rebuilt at
// once instead of failing until another monitor is asked for.
TEST_F(DxgiSession, ARemovedOrResetDeviceReopensLikeALostAccess) {
  for (const Outcome& lost : {device_removed(), device_reset()}) {
    script({solid_frame(4, 2, kRed), lost, solid_frame(4, 2, kGreen), timeout()});
    duplication_state().opened.clear();
    DxgiCapture dxgi(platform().duplication);
    ASSERT_TRUE(dxgi.capture_monitor_dxgi(monitor_entry(0))) << lost.error.call;
    const auto after_reset = capture_with(dxgi);
    ASSERT_TRUE(after_reset) << after_reset.error();
    EXPECT_EQ(pixel_at(after_reset->pixels, 4, 0, 0), kGreen) << lost.error.call;
    EXPECT_EQ(duplication_state().opened.size(), 2u) << lost.error.call << ": reopened once";
    const auto cached = capture_with(dxgi);
    ASSERT_TRUE(cached);
    EXPECT_EQ(pixel_at(cached->pixels, 4, 0, 0), kGreen) << "the frame after the reset is the cached one";
  }
}

// A process may duplicate an output only once: the lost duplication is released before its
// monitor is duplicated again (the simulated DuplicateOutput1 refuses an output still duplicated).
TEST_F(DxgiSession, ALostDuplicationIsReleasedBeforeItsOutputIsDuplicatedAgain) {
  for (const Outcome& lost : {access_lost(), device_removed()}) {
    script({solid_frame(4, 2, kRed), lost, solid_frame(4, 2, kGreen)});
    DxgiCapture dxgi(platform().duplication);
    ASSERT_TRUE(capture_with(dxgi));
    const auto after = capture_with(dxgi);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(pixel_at(after->pixels, 4, 0, 0), kGreen);
  }
}

Outcome without_image(Outcome frame) {
  frame.last_present_time = 0;
  return frame;
}

// LastPresentTime 0: the desktop image was not updated (only the pointer moved, or the fresh
// duplication has nothing yet); its surface is neither copied nor cached.
TEST_F(DxgiSession, AFrameWithoutANewImageCountsAsATimeout) {
  struct Case {
    const char* name;
    std::vector<Outcome> outcomes;
    std::uint32_t captures;
    std::optional<std::uint32_t> color;  // of the last capture; none: no frame yet
    std::uint32_t maps;
  };
  const Case cases[] = {
      {"EmptyFirstFrame", {without_image(solid_frame(4, 2, kBlue))}, 1, std::nullopt, 0},
      {"EmptyFirstFrameThenAnImage",
       {without_image(solid_frame(4, 2, kBlue)), solid_frame(4, 2, kGreen)},
       2,
       kGreen,
       1},
      {"PointerOnlyAfterAnImage",
       {solid_frame(4, 2, kRed), without_image(solid_frame(4, 2, kBlue))},
       2,
       kRed,
       1},
      {"EmptyFrameAfterAReset",
       {solid_frame(4, 2, kRed), access_lost(), without_image(solid_frame(4, 2, kBlue))},
       2,
       std::nullopt,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script(c.outcomes);
    duplication_state().maps = 0;
    DxgiCapture dxgi(platform().duplication);
    std::expected<BgraFrame, std::string> last = std::unexpected("not captured");
    for (std::uint32_t i = 0; i < c.captures; ++i) last = capture_with(dxgi);
    if (c.color) {
      ASSERT_TRUE(last) << last.error();
      EXPECT_EQ(pixel_at(last->pixels, 4, 0, 0), *c.color);
    } else {
      EXPECT_EQ(last, std::unexpected(std::string(kNoFrameYet)));
    }
    EXPECT_EQ(duplication_state().maps, c.maps);
  }
}

TEST_F(DxgiSession, TheFrameCachedBeforeAResetIsNeverReturnedAfterIt) {
  script({solid_frame(4, 2, kRed), access_lost(), timeout(), timeout()});
  ASSERT_TRUE(capture());
  EXPECT_EQ(capture(), std::unexpected(std::string(kNoFrameYet)));
  EXPECT_EQ(capture(), std::unexpected(std::string(kNoFrameYet)));
}

TEST_F(DxgiSession, AFailedReopeningIsTriedAgainByTheNextCapture) {
  script({solid_frame(4, 2, kRed), access_lost(), solid_frame(4, 2, kGreen)});
  ASSERT_TRUE(capture());
  duplication_state().open_failures = 1;
  const auto failed = capture();
  EXPECT_EQ(failed, std::unexpected(std::string("Failed to initialize DXGI duplication for monitor 1: "
                                                "DuplicateOutput1: Not implemented (0x80004001)")));
  const auto recovered = capture();
  ASSERT_TRUE(recovered) << recovered.error();
  EXPECT_EQ(pixel_at(recovered->pixels, 4, 0, 0), kGreen);
  EXPECT_EQ(duplication_state().open_attempts, 3u);
}

struct FailurePath {
  std::string name;
  std::vector<Outcome> outcomes;
  std::uint32_t open_failures = 0;
  std::string error;
  std::string kind;
};

class DxgiFailurePath : public DxgiSession, public ::testing::WithParamInterface<FailurePath> {};

TEST_P(DxgiFailurePath, ReportsItsText) {
  script(GetParam().outcomes);
  duplication_state().open_failures = GetParam().open_failures;
  const auto frame = capture();
  EXPECT_EQ(frame, std::unexpected(GetParam().error));
  EXPECT_EQ(capture_failure_kind(frame.error()), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DxgiFailurePath,
    ::testing::Values(
        FailurePath{"OpeningFails",
                    {},
                    1,
                    "Failed to initialize DXGI duplication for monitor 1: DuplicateOutput1: Not implemented "
                    "(0x80004001)",
                    "dxgi_init"},
        FailurePath{"FirstAcquisitionTimesOut", {timeout()}, 0, std::string(kNoFrameYet), "dxgi_no_frame"},
        FailurePath{"MappingFails",
                    {unmappable_frame()},
                    0,
                    "Failed to map DXGI frame buffer: Map: The parameter is incorrect. (0x80070057)",
                    "dxgi_map"},
        FailurePath{"AcquisitionFails",
                    {failure()},
                    0,
                    "DXGI duplication failed: AcquireNextFrame: The keyed mutex was abandoned. (0x887A0026)",
                    "dxgi_duplication"},
        FailurePath{
            "TimeoutAfterReset", {access_lost(), timeout()}, 0, std::string(kNoFrameYet), "dxgi_no_frame"},
        FailurePath{"ReopeningFails",
                    {access_lost()},
                    1,
                    "Failed to initialize DXGI duplication for monitor 1: DuplicateOutput1: Not implemented "
                    "(0x80004001)",
                    "dxgi_init"},
        FailurePath{"AcquisitionFailsAfterReset",
                    {access_lost(), failure()},
                    0,
                    "DXGI duplication failed after reset: AcquireNextFrame: The keyed mutex was abandoned. "
                    "(0x887A0026)",
                    "dxgi_duplication"},
        FailurePath{
            "AccessLostAgainAfterReset",
            {access_lost(), access_lost()},
            0,
            "DXGI duplication failed after reset: Duplication access lost; the duplication must be recreated",
            "dxgi_access_lost"},
        FailurePath{"DeviceRemovedAgainAfterReset",
                    {device_removed(), device_removed()},
                    0,
                    "DXGI duplication failed after reset: AcquireNextFrame: The GPU device instance has been "
                    "suspended. (0x887A0005)",
                    "dxgi_duplication"},
        FailurePath{
            "MappingFailsAfterReset",
            {access_lost(), unmappable_frame()},
            0,
            "Failed to map DXGI frame buffer after reset: Map: The parameter is incorrect. (0x80070057)",
            "dxgi_map"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DxgiSession, RemovesRowPadding) {
  Outcome frame{.kind = os::AcquireOutcome::frame, .width = 2, .height = 4, .row_padding = 12};
  for (std::uint8_t i = 0; i < 2 * 4 * 4; ++i) frame.pixels.push_back(i);
  const std::vector<std::uint8_t> unpadded = frame.pixels;
  script({frame});
  const auto captured = capture();
  ASSERT_TRUE(captured) << captured.error();
  EXPECT_EQ(captured->pixels, unpadded);
}

// A mapped image of 4 x 2 pixels a to h (rows "abcd", "efgh", each padded) as the desktop shows
// it on an output turned by each rotation: clockwise by 90, 180 and 270 degrees.
TEST_F(DxgiSession, TurnsTheMappedImageIntoTheDesktopsOrientation) {
  struct Case {
    os::OutputRotation rotation;
    std::uint32_t width;
    std::uint32_t height;
    std::string rows;
  };
  const Case cases[] = {
      {os::OutputRotation::identity, 4, 2, "abcdefgh"},
      {os::OutputRotation::rotate90, 2, 4, "eafbgchd"},
      {os::OutputRotation::rotate180, 4, 2, "hgfedcba"},
      {os::OutputRotation::rotate270, 2, 4, "dhcgbfae"},
  };
  auto color_of = [](char name) { return 0xFF000000u | static_cast<std::uint32_t>(name); };
  for (const Case& c : cases) {
    Outcome frame{.kind = os::AcquireOutcome::frame, .width = 4, .height = 2, .row_padding = 8};
    for (const char name : std::string_view("abcdefgh")) {
      for (const int shift : {0, 8, 16, 24})
        frame.pixels.push_back(static_cast<std::uint8_t>(color_of(name) >> shift));
    }
    duplication_state().rotation = c.rotation;
    script({frame});
    DxgiCapture dxgi(platform().duplication);
    const auto captured = capture_with(dxgi);
    ASSERT_TRUE(captured) << captured.error();
    EXPECT_EQ(captured->width, c.width) << c.rows;
    EXPECT_EQ(captured->height, c.height) << c.rows;
    ASSERT_EQ(captured->pixels.size(), c.rows.size() * 4) << c.rows;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(pixel_at(captured->pixels, c.width, static_cast<std::uint32_t>(i % c.width),
                         static_cast<std::uint32_t>(i / c.width)),
                color_of(c.rows[i]))
          << c.rows << " at " << i;
    }
  }
}

// A turned monitor's duplication maps its image in the panel's orientation; the capture shows the
// desktop exactly as an unturned one does.
TEST_F(DxgiSession, ATurnedMonitorIsCapturedUpright) {
  const auto upright = capture();
  ASSERT_TRUE(upright) << upright.error();
  dxgi_.keep_sessions_of({});  // the output is duplicated once at a time
  for (const auto rotation :
       {os::OutputRotation::rotate90, os::OutputRotation::rotate180, os::OutputRotation::rotate270}) {
    duplication_state().rotation = rotation;
    DxgiCapture dxgi(platform().duplication);
    const auto turned = capture_with(dxgi);
    ASSERT_TRUE(turned) << turned.error();
    EXPECT_EQ(turned->width, upright->width);
    EXPECT_EQ(turned->height, upright->height);
    EXPECT_TRUE(turned->pixels == upright->pixels) << static_cast<int>(rotation);
  }
}

TEST_F(DxgiSession, FitsAnOddSizedFrameToEvenDimensions) {
  const auto frame = capture(1);
  ASSERT_TRUE(frame) << frame.error();
  EXPECT_EQ(frame->width, 32u);
  EXPECT_EQ(frame->height, 32u);
  EXPECT_EQ(frame->pixels.size(), 32u * 32 * 4);
  EXPECT_EQ(frame->label, "monitor_dxgi");
}

TEST_F(DxgiSession, ThreadsTakeTurnsOnTheSession) {
  auto capture_alternately = [this] {
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(capture(i % 2)) << i;
  };
  std::thread other(capture_alternately);
  capture_alternately();
  other.join();
  EXPECT_EQ(duplication_state().live, (std::vector<os::MonitorHandle>{0x10001, 0x10002}));
}

}  // namespace
}  // namespace sh::testing

namespace sh::testing {
namespace {

Outcome reporting(Outcome frame, os::FrameUpdates updates) {
  frame.updates = std::move(updates);
  return frame;
}

// Each frame that brings an image is numbered within its duplication, and carries the rows that
// its moves (both ends) and dirty rectangles reach, within the frame; none when it reports
// nothing or is not the mapped image row for row. A failed mapping still takes a number, and a
// reopened duplication is another source.
TEST_F(DxgiSession, FramesAreNumberedWithTheRowsTheDuplicationReports) {
  const os::FrameUpdates move_and_dirty{{{{0, 30}, {0, 2, 8, 6}}}, {{1, 40, 3, 99}, {0, -5, 8, 1}}};
  const std::vector<RowRange> reported{{40, 48}, {0, 1}, {2, 6}, {30, 34}};
  struct Step {
    std::string_view name;
    std::vector<Outcome> outcomes;  // the acquisitions of the step's captures
    bool failed_capture_first = false;
    std::uint64_t source;
    std::uint64_t sequence;
    std::optional<std::vector<RowRange>> rows;
  };
  const Step steps[] = {
      {"nothing reported", {solid_frame(8, 48, kRed)}, false, 1, 1, std::nullopt},
      {"a move and dirty rectangles, clipped",
       {reporting(solid_frame(8, 48, kBlue), move_and_dirty)},
       false,
       1,
       2,
       reported},
      {"a time-out: the same frame", {timeout()}, false, 1, 2, reported},
      {"a failed mapping, then an odd height scaled to even",
       {unmappable_frame(), reporting(solid_frame(8, 47, kRed), move_and_dirty)},
       true,
       1,
       4,
       std::nullopt},
      {"after a lost access",
       {access_lost(), reporting(solid_frame(8, 48, kRed), move_and_dirty)},
       false,
       2,
       1,
       reported},
  };
  for (const Step& step : steps) {
    script(step.outcomes);
    if (step.failed_capture_first) {
      EXPECT_FALSE(dxgi_.capture_monitor_dxgi(monitor_entry(0))) << step.name;
    }
    const auto frame = dxgi_.capture_monitor_dxgi(monitor_entry(0));
    ASSERT_TRUE(frame) << step.name << ": " << frame.error();
    ASSERT_TRUE((*frame)->changes) << step.name;
    EXPECT_EQ((*frame)->changes->source, step.source) << step.name;
    EXPECT_EQ((*frame)->changes->sequence, step.sequence) << step.name;
    EXPECT_EQ((*frame)->changes->rows, step.rows) << step.name;
  }
}

}  // namespace
}  // namespace sh::testing

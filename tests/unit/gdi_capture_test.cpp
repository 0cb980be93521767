#include "capture/gdi_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "capture_fixture.h"

namespace sh::testing {
namespace {

constexpr Region kRegion{4, 4, 40, 40};
constexpr Region kOtherRegion{0, 0, 64, 48};

class GdiCapture : public CaptureTest {
 protected:
  std::expected<std::vector<std::uint8_t>, std::string> capture(const Region& region = kRegion) {
    return capture_gdi_region(platform().screen_copy, region);
  }
  std::size_t live_objects() { return gdi().objects.size(); }
  void TearDown() override { EXPECT_EQ(gdi().misuse, std::vector<std::string>{}); }
};

TEST_F(GdiCapture, CopiesTheRectangleAsTheScreenShowsIt) {
  const auto pixels = capture();
  ASSERT_TRUE(pixels) << pixels.error();
  ASSERT_EQ(pixels->size(), 40u * 40 * 4);
  EXPECT_EQ(pixel_at(*pixels, 40, 0, 0), kBackground);    // screen (4, 4)
  EXPECT_EQ(pixel_at(*pixels, 40, 14, 10), kRed);         // red lies over blue at (18, 14)
  EXPECT_EQ(pixel_at(*pixels, 40, 25, 30), kBlue);        // screen (29, 34)
  EXPECT_EQ(pixel_at(*pixels, 40, 27, 27), kGreen);       // the child at (31, 31)
  EXPECT_EQ(pixel_at(*pixels, 40, 39, 20), kBackground);  // the hidden window at (43, 24)
}

TEST_F(GdiCapture, KeepsTheObjectsForOneRectangleAtATime) {
  struct Step {
    Region region;
    std::uint32_t sets_created;
  };
  const Step steps[] = {{kRegion, 1}, {kRegion, 1}, {kOtherRegion, 2}, {kRegion, 3}};
  for (const Step& step : steps) {
    ASSERT_TRUE(capture(step.region));
    EXPECT_EQ(gdi().counters.screen_dcs, step.sets_created);
    EXPECT_EQ(gdi().counters.memory_dcs, step.sets_created);
    EXPECT_EQ(gdi().counters.dib_sections, step.sets_created);
    EXPECT_EQ(live_objects(), 3u) << "the replaced set is released";
  }
  EXPECT_EQ(gdi().counters.bit_blts, 4u);
}

TEST_F(GdiCapture, EachThreadKeepsItsOwnSetAndReleasesItWhenItEnds) {
  ASSERT_TRUE(capture());
  std::thread other([this] { EXPECT_TRUE(capture()); });
  other.join();
  EXPECT_EQ(gdi().counters.dib_sections, 2u);
  EXPECT_EQ(live_objects(), 3u) << "only this thread's set is left";
}

TEST_F(GdiCapture, ObjectsOfAFacilityThatHasGoneAreDroppedNotReleased) {
  ASSERT_TRUE(capture());
  sim_ = make_sim_platform(std::make_unique<sim::SimDesktop>());
  desktop().windows.monitors = {{.handle = 1, .monitor = {0, 0, 64, 48}, .primary = true}};
  ASSERT_TRUE(capture());
  EXPECT_EQ(gdi().counters.dib_sections, 1u) << "the new facility's own set";
  EXPECT_EQ(live_objects(), 3u);
}

TEST_F(GdiCapture, WritesIntoTheBufferItIsGiven) {
  std::vector<std::uint8_t> buffer(40 * 40 * 4);
  const std::uint8_t* memory = buffer.data();
  const auto pixels = capture_gdi_region(platform().screen_copy, kRegion, std::move(buffer));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->data(), memory);
}

struct CreationFailure {
  std::string name;
  std::function<void(sim::SimGdiState&)> script;
  std::string error;
};

class GdiCreationFailure : public GdiCapture, public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(GdiCreationFailure, ReportsTheStepAndReleasesWhatWasMade) {
  GetParam().script(gdi());
  EXPECT_EQ(capture(), std::unexpected(GetParam().error));
  EXPECT_EQ(live_objects(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GdiCreationFailure,
    ::testing::Values(
        CreationFailure{"GetDC", [](sim::SimGdiState& s) { s.get_dc_fails = true; },
                        "GetDC failed for virtual screen"},
        CreationFailure{"CreateCompatibleDC",
                        [](sim::SimGdiState& s) { s.create_compatible_dc_fails = true; },
                        "CreateCompatibleDC failed"},
        CreationFailure{"CreateDIBSectionWithLastError",
                        [](sim::SimGdiState& s) {
                          s.create_dib_section_error =
                              OsError{8, false, "Not enough memory resources are available.\r\n"};
                        },
                        "CreateDIBSection failed: Not enough memory resources are available. (0x80070008)"},
        CreationFailure{"CreateDIBSectionWithoutLastError",
                        [](sim::SimGdiState& s) { s.create_dib_section_error = OsError{}; },
                        "CreateDIBSection failed"},
        CreationFailure{"CreateDIBSectionWithoutBits",
                        [](sim::SimGdiState& s) { s.dib_section_without_bits = true; },
                        "CreateDIBSection failed"},
        CreationFailure{"SelectObject", [](sim::SimGdiState& s) { s.select_object_fails = true; },
                        "SelectObject failed"}),
    [](const auto& info) { return info.param.name; });

TEST_F(GdiCapture, AFailedCreationKeepsTheEarlierSet) {
  ASSERT_TRUE(capture(kRegion));
  gdi().get_dc_fails = true;
  EXPECT_EQ(capture(kOtherRegion), std::unexpected(std::string("GetDC failed for virtual screen")));
  gdi().get_dc_fails = false;
  ASSERT_TRUE(capture(kRegion));
  EXPECT_EQ(gdi().counters.dib_sections, 1u);
  EXPECT_EQ(live_objects(), 3u);
}

TEST_F(GdiCapture, AFailedBitBltIsRetriedWithTheSameObjects) {
  gdi().bit_blt_failures = 1;
  EXPECT_EQ(capture(), std::unexpected(std::string("BitBlt failed")));
  const auto pixels = capture();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixel_at(*pixels, 40, 14, 10), kRed);
  EXPECT_EQ(gdi().counters.dib_sections, 1u);
  EXPECT_EQ(gdi().counters.bit_blts, 1u);
}

TEST_F(GdiCapture, DrawsTheCursorAtItsHotspotCorrectedPlace) {
  desktop().input.cursor_showing = true;
  desktop().input.cursor_x = 20;
  desktop().input.cursor_y = 30;
  gdi().cursor = {
      .handle = 0x7F00, .hotspot_x = 2, .hotspot_y = 3, .width = 4, .height = 4, .color = kCursorWhite};
  const auto pixels = capture();
  ASSERT_TRUE(pixels);
  // The cursor's image starts at (20 - 4 - 2, 30 - 4 - 3) in the copy.
  EXPECT_EQ(pixel_at(*pixels, 40, 14, 23), kCursorWhite);
  EXPECT_EQ(pixel_at(*pixels, 40, 17, 26), kCursorWhite);
  EXPECT_EQ(pixel_at(*pixels, 40, 13, 23), kBlue);
  EXPECT_EQ(pixel_at(*pixels, 40, 18, 27), kBlue);
  EXPECT_EQ(live_objects(), 3u) << "the icon's bitmaps are deleted";

  desktop().input.cursor_x = 40;
  const auto moved = capture();
  ASSERT_TRUE(moved);
  EXPECT_EQ(pixel_at(*moved, 40, 14, 23), kBlue) << "the next copy overwrites the old cursor";
  EXPECT_EQ(pixel_at(*moved, 40, 34, 23), kCursorWhite);
}

TEST_F(GdiCapture, DrawsAMonochromeCursor) {
  desktop().input.cursor_showing = true;
  desktop().input.cursor_x = 10;
  desktop().input.cursor_y = 10;
  gdi().icon_has_color_bitmap = false;
  const auto pixels = capture();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixel_at(*pixels, 40, 6, 6), kCursorWhite);
  EXPECT_EQ(live_objects(), 3u);
}

struct SkippedCursor {
  std::string name;
  std::function<void(sim::SimDesktop&)> script;
};

class GdiSkippedCursor : public GdiCapture, public ::testing::WithParamInterface<SkippedCursor> {};

TEST_P(GdiSkippedCursor, LeavesTheCopyWithoutTheCursor) {
  desktop().input.cursor_showing = true;
  desktop().input.cursor_x = 10;
  desktop().input.cursor_y = 10;
  GetParam().script(desktop());
  const auto pixels = capture();
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixel_at(*pixels, 40, 6, 6), kRed);
  EXPECT_EQ(gdi().counters.cursors_drawn, 0u);
  EXPECT_EQ(live_objects(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GdiSkippedCursor,
    ::testing::Values(
        SkippedCursor{"Hidden", [](sim::SimDesktop& d) { d.input.cursor_showing = false; }},
        SkippedCursor{"ShowingAndSuppressed", [](sim::SimDesktop& d) { d.capture.gdi.cursor_flags = 3; }},
        SkippedCursor{"NoCursorHandle", [](sim::SimDesktop& d) { d.capture.gdi.cursor.handle = 0; }},
        SkippedCursor{"InvalidCursorHandle",
                      [](sim::SimDesktop& d) { d.capture.gdi.cursor.handle = os::invalid_gdi_handle; }},
        SkippedCursor{"CursorInfoFails", [](sim::SimDesktop& d) { d.capture.gdi.cursor_info_fails = true; }},
        SkippedCursor{"IconInfoFails", [](sim::SimDesktop& d) { d.capture.gdi.icon_info_fails = true; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(GdiCapture, CopiesTheWholeVirtualScreen) {
  const auto screen = capture_virtual_screen_gdi(platform().displays, platform().screen_copy, "screen");
  ASSERT_TRUE(screen) << screen.error();
  EXPECT_EQ(screen->area, (Region{0, 0, 97, 48}));
  EXPECT_EQ(screen->frame.width, 97u);
  EXPECT_EQ(screen->frame.height, 48u);
  EXPECT_EQ(screen->frame.label, "screen");
  ASSERT_EQ(screen->frame.pixels.size(), 97u * 48 * 4);
  EXPECT_EQ(pixel_at(screen->frame.pixels, 97, 10, 10), kRed);
  EXPECT_EQ(pixel_at(screen->frame.pixels, 97, 96, 47), kBackground);
}

TEST_F(GdiCapture, AVirtualScreenWithoutAreaIsNotCopied) {
  // No monitor at all, then a virtual screen with only its width or only its height zero.
  for (const std::optional<Rect> only : {std::optional<Rect>(), std::optional<Rect>(Rect{0, 0, 0, 48}),
                                         std::optional<Rect>(Rect{0, 0, 97, 0})}) {
    desktop().windows.monitors.resize(only ? 1 : 0);
    if (only) desktop().windows.monitors.front().monitor = *only;
    const auto screen = capture_virtual_screen_gdi(platform().displays, platform().screen_copy, "screen");
    ASSERT_FALSE(screen);
    EXPECT_EQ(screen.error(), "Virtual screen metrics are not available");
  }
  EXPECT_EQ(gdi().counters.screen_dcs, 0u);
}

TEST_F(GdiCapture, CopiesARectangleInItsOwnOddSize) {
  const auto copy =
      capture_rect_gdi(platform().screen_copy, {64, 0, 97, 33}, "monitor_gdi_region", "invalid");
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->area, (Region{64, 0, 33, 33}));
  EXPECT_EQ(copy->frame.width, 33u);
  EXPECT_EQ(copy->frame.height, 33u);
  EXPECT_EQ(copy->frame.pixels.size(), 33u * 33 * 4);
}

TEST_F(GdiCapture, ARectangleThatIsEmptyOrTooLongIsInvalidWithoutTouchingGdi) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  for (const Rect bounds : {Rect{10, 0, 10, 48}, Rect{0, 48, 64, 40}, Rect{kMin, 0, 1, 48}}) {
    const auto copy =
        capture_rect_gdi(platform().screen_copy, bounds, "monitor_gdi_region", "Monitor bounds are invalid");
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error(), "Monitor bounds are invalid");
  }
  EXPECT_EQ(gdi().counters.screen_dcs, 0u);
}

}  // namespace
}  // namespace sh::testing

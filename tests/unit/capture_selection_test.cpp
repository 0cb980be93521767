#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "capture/capture_endpoints.h"
#include "capture/capture_fallback.h"
#include "capture/capture_technique.h"
#include "capture/desktop_composition.h"
#include "capture/desktop_frame.h"
#include "capture/own_window_mask.h"
#include "capture_fixture.h"
#include "capture_image_checks.h"
#include "desktop/window_lookup.h"
#include "desktop/window_text.h"
#include "support/scoped_environment.h"

namespace sh::testing {
namespace {

using std::chrono::milliseconds;
using Delivery = sim::SimCaptureDelivery;

constexpr const char* kForceWgc = "MIROVALE_REMOTE_CAPTURE_FORCE_WGC";
constexpr const char* kBackend = "MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND";
constexpr const char* kMaskSelf = "MIROVALE_REMOTE_VIDEO_MASK_SELF_WINDOWS";
constexpr std::uint32_t kBlack = 0xFF000000;

struct OrderCase {
  const char* name;
  std::optional<std::string> force_wgc;
  std::optional<std::string> backend;
  std::vector<CaptureTechnique> order;
};

class TechniqueOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TechniqueOrder, ComesFromTheEnvironmentAtEachCapture) {
  ScopedEnvironment force(kForceWgc, GetParam().force_wgc);
  ScopedEnvironment backend(kBackend, GetParam().backend);
  auto sim = make_sim_platform();
  EXPECT_EQ(monitor_technique_order(sim->platform().process), GetParam().order);
}

constexpr CaptureTechnique wgc = CaptureTechnique::monitor_wgc;
constexpr CaptureTechnique dxgi = CaptureTechnique::monitor_dxgi;
INSTANTIATE_TEST_SUITE_P(
    Cases, TechniqueOrder,
    ::testing::Values(OrderCase{"Unset", {}, {}, {wgc, dxgi}},
                      OrderCase{"DxgiInCapitalsWithBlanks", {}, "  DXGI \t", {dxgi, wgc}},
                      OrderCase{"Dda", {}, "dda", {dxgi, wgc}},
                      OrderCase{"DesktopDuplication", {}, "Desktop_Duplication", {dxgi, wgc}},
                      OrderCase{"Duplication", {}, "duplication", {dxgi, wgc}},
                      OrderCase{"Dxgi2KeepsTheDefault", {}, "dxgi2", {wgc, dxgi}},
                      OrderCase{"WgcNamedKeepsTheDefault", {}, "wgc", {wgc, dxgi}},
                      OrderCase{"ForceOnWinsOverTheBackend", " On ", "dxgi", {wgc}},
                      OrderCase{"ForceYes", "YES", {}, {wgc}}, OrderCase{"ForceOneAndTrue", "1", {}, {wgc}},
                      OrderCase{"ForceOffIsNoForce", "off", "dda", {dxgi, wgc}},
                      OrderCase{"ForceTwoIsNoForce", "2", {}, {wgc, dxgi}}),
    [](const auto& info) { return std::string(info.param.name); });

// Captures through the fall-back chains on the fixture's desktop, reduced to monitor 1 unless a
// test adds more; the helper's own process is this test process.
class CaptureSelection : public CaptureTest {
 protected:
  CaptureSelection() {
    desktop().windows.monitors.resize(1);
    desktop().windows.windows[1].title = u"Red";
    desktop().windows.windows[2].title = u"Blue";
    desktop().capture.graphics.deliveries = {Delivery{.delay = milliseconds(20)}};
  }
  sim::SimGraphicsCaptureState& graphics() { return desktop().capture.graphics; }
  void dxgi_times_out() { duplication_state().idle_outcome = {.kind = os::AcquireOutcome::timeout}; }
  // The listed window with this handle, as a window request finds it.
  WindowEntry window_entry(os::WindowHandle handle) {
    const auto found = find_window(platform().windowing, handle_id(handle), std::nullopt);
    EXPECT_TRUE(found && *found) << handle;
    return found && *found ? **found : WindowEntry{};
  }
  // The desktop frame of a capture whose GDI copy is labelled as GET /capture-screen's.
  std::expected<BgraFrame, std::string> desktop_capture() {
    return copied(capture_desktop_frame(sources_, "desktop_jpeg_native"));
  }

  DxgiCapture dxgi_{platform().duplication};
  WgcCapture wgc_{platform().graphics_capture, platform().clock};
  KeptImages kept_;
  CaptureSources sources_{platform(), dxgi_, wgc_, kept_};
  ScopedEnvironment force_{kForceWgc, std::nullopt};
  ScopedEnvironment backend_{kBackend, std::nullopt};
  ScopedEnvironment mask_{kMaskSelf, std::nullopt};
};

struct ChainCase {
  const char* name;
  std::optional<std::string> force_wgc;
  std::optional<std::string> backend;
  bool wgc_starts;
  bool dxgi_opens;
  std::string label;
};

class FallBackChains : public CaptureSelection, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(FallBackChains, RecordEveryFailedTechniqueInTheGdiLabel) {
  ScopedEnvironment force(kForceWgc, GetParam().force_wgc);
  ScopedEnvironment backend(kBackend, GetParam().backend);
  graphics().deliveries.clear();
  if (!GetParam().wgc_starts) graphics().start_failures = 100;
  if (GetParam().dxgi_opens) {
    dxgi_times_out();
  } else {
    duplication_state().open_failures = 100;
  }
  const auto frame = desktop_capture();
  ASSERT_TRUE(frame) << frame.error();
  EXPECT_EQ(frame->label, GetParam().label);
  EXPECT_EQ(pixel_at(frame->pixels, 64, 10, 10), kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallBackChains,
    ::testing::Values(
        ChainCase{"BothWithoutFrames",
                  {},
                  {},
                  true,
                  true,
                  "monitor_gdi_region_monitor_wgc_dxgi_no_frame_monitor_dxgi_dxgi_no_frame"},
        ChainCase{"DxgiFirst",
                  {},
                  "DXGI",
                  true,
                  true,
                  "monitor_gdi_region_monitor_dxgi_dxgi_no_frame_monitor_wgc_dxgi_no_frame"},
        ChainCase{"NeitherStarts",
                  {},
                  {},
                  false,
                  false,
                  "monitor_gdi_region_monitor_wgc_failed_to_initialize_wgc_monitor_monitor_dxgi_dxgi_init"},
        ChainCase{"ForcedWgcFailsToStart", "on", "dxgi", false, true,
                  "monitor_gdi_region_monitor_wgc_failed_to_initialize_wgc_monitor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureSelection, AMonitorRequestEndsWithWgcsNoFrameYetAndALaterOneGetsItsFrame) {
  const auto first = copied(capture_monitor_frame(sources_, monitor_entry(0)));
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(), "WGC monitor capture did not yield a frame yet");
  EXPECT_TRUE(duplication_state().acquire_timeouts_ms.empty()) << "DXGI is not tried";
  const auto later = copied(capture_monitor_frame(sources_, monitor_entry(0)));
  ASSERT_TRUE(later) << later.error();
  EXPECT_EQ(later->label, "monitor_wgc");
  EXPECT_EQ(pixel_at(later->pixels, 64, 10, 10), kRed);
}

TEST_F(CaptureSelection, AMonitorWhoseTechniquesFailIsCopiedByGdi) {
  ScopedEnvironment force(kForceWgc, "true");
  graphics().start_failures = 1;
  const auto frame = copied(capture_monitor_frame(sources_, monitor_entry(0)));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->label, "monitor_gdi_region_monitor_wgc_failed_to_initialize_wgc_monitor");
}

TEST_F(CaptureSelection, AnUnknownMonitorOrMissingWindowGivesTheDesktopImage) {
  graphics().deliveries.clear();
  dxgi_times_out();
  const auto monitor = capture_monitor(sources_, "7");
  ASSERT_TRUE(monitor) << monitor.error();
  EXPECT_TRUE(monitor->technique.starts_with("monitor_gdi_region_")) << monitor->technique;
  EXPECT_TRUE(std::holds_alternative<DesktopTarget>(monitor->target));
  const auto window = capture_window(sources_, "12345", std::nullopt);
  ASSERT_TRUE(window) << window.error();
  EXPECT_EQ(window->technique, monitor->technique);
  EXPECT_TRUE(std::holds_alternative<DesktopTarget>(window->target));
}

TEST_F(CaptureSelection, AWindowWithoutWgcFrameIsCopiedByGdi) {
  const auto frame = copied(capture_window_frame(sources_, window_entry(0x202)));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->label, "window_gdi_region");
  EXPECT_EQ(frame->width, 24u);
  EXPECT_EQ(pixel_at(frame->pixels, 24, 0, 0), kRed) << "the red window lies over the blue one";
  EXPECT_EQ(pixel_at(frame->pixels, 24, 23, 27), kBlue);
}

TEST_F(CaptureSelection, TwoMonitorsSideBySideLeaveTheGapBlackWithAlphaZero) {
  desktop().windows.monitors.push_back(
      {.handle = 0x10002, .monitor = {64, 0, 96, 32}, .work = {64, 0, 96, 32}, .device = u"\\\\.\\DISPLAY2"});
  desktop().windows.windows.push_back({.handle = 0x204, .rect = {70, 4, 90, 28}, .color = kGreen});
  dxgi_times_out();
  const auto frame = desktop_capture();
  ASSERT_TRUE(frame) << frame.error();
  EXPECT_EQ(frame->label, "desktop_monitor_composite_or_gdi");
  EXPECT_EQ(frame->width, 96u);
  EXPECT_EQ(frame->height, 48u);
  EXPECT_EQ(pixel_at(frame->pixels, 96, 10, 10), kRed);
  EXPECT_EQ(pixel_at(frame->pixels, 96, 75, 10), kGreen);
  EXPECT_EQ(pixel_at(frame->pixels, 96, 80, 40), 0u) << "below the short monitor";
  EXPECT_EQ(pixel_at(frame->pixels, 96, 95, 47), 0u);
}

TEST_F(CaptureSelection, AMonitorLeftOfThePrimaryStartsTheCanvas) {
  desktop().windows.monitors.push_back(
      {.handle = 0x10002, .monitor = {-64, 0, 0, 48}, .work = {-64, 0, 0, 48}, .device = u"\\\\.\\DISPLAY2"});
  desktop().windows.windows.push_back({.handle = 0x204, .rect = {-60, 0, -40, 10}, .color = kGreen});
  const auto frame = desktop_capture();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 128u);
  EXPECT_EQ(pixel_at(frame->pixels, 128, 4, 0), kGreen);
  EXPECT_EQ(pixel_at(frame->pixels, 128, 64 + 10, 10), kRed);
}

// Composing asks each monitor in turn; each keeps its own session, so the second composite finds
// both running instead of one replacing the other, and a monitor that is gone loses its session.
TEST_F(CaptureSelection, EachMonitorOfACompositeKeepsItsSessionUntilItIsGone) {
  desktop().windows.monitors.push_back(
      {.handle = 0x10002, .monitor = {64, 0, 96, 32}, .work = {64, 0, 96, 32}, .device = u"\\\\.\\DISPLAY2"});
  for (const char* backend : {"wgc", "dxgi"}) {
    SCOPED_TRACE(backend);
    ScopedEnvironment order(kBackend, backend);
    DxgiCapture dxgi(platform().duplication);
    WgcCapture wgc(platform().graphics_capture, platform().clock);
    KeptImages kept;
    CaptureSources sources{platform(), dxgi, wgc, kept};
    graphics().starts.clear();
    duplication_state().opened.clear();
    duplication_state().acquire_timeouts_ms.clear();
    ASSERT_TRUE(capture_desktop_frame(sources, "desktop_jpeg_native"));
    const auto second = copied(capture_desktop_frame(sources, "desktop_jpeg_native"));
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(pixel_at(second->pixels, 96, 10, 10), kRed);
    if (std::string_view(backend) == "wgc") {
      EXPECT_EQ(graphics().starts.size(), 2u);
      EXPECT_EQ(graphics().live_sessions, 2u);
      EXPECT_EQ(duplication_state().acquire_timeouts_ms.size(), 2u) << "the second composite by WGC alone";
    } else {
      EXPECT_EQ(duplication_state().opened, (std::vector<os::MonitorHandle>{0x10001, 0x10002}));
      EXPECT_EQ(duplication_state().live, (std::vector<os::MonitorHandle>{0x10001, 0x10002}));
    }
    desktop().windows.monitors.pop_back();
    ASSERT_TRUE(capture_desktop_frame(sources, "desktop_jpeg_native"));
    EXPECT_EQ(graphics().live_sessions, std::string_view(backend) == "wgc" ? 1u : 0u);
    EXPECT_EQ(duplication_state().live, std::vector<os::MonitorHandle>{0x10001});
    desktop().windows.monitors.push_back({.handle = 0x10002,
                                          .monitor = {64, 0, 96, 32},
                                          .work = {64, 0, 96, 32},
                                          .device = u"\\\\.\\DISPLAY2"});
  }
}

TEST(CopyOntoCanvas, ClipsAFrameWiderThanItsRoomInsteadOfSpillingIntoTheNextRow) {
  const BgraFrame frame{std::vector<std::uint8_t>(4 * 2 * 4, 0xAB), 4, 2, "monitor_dxgi"};
  BgraFrame canvas{std::vector<std::uint8_t>(6 * 3 * 4, 0), 6, 3, "canvas"};
  ASSERT_TRUE(copy_onto_canvas(frame, {4, 2}, canvas));
  EXPECT_EQ(pixel_at(canvas.pixels, 6, 4, 2), 0xABABABABu);
  EXPECT_EQ(pixel_at(canvas.pixels, 6, 5, 2), 0xABABABABu);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(pixel_at(canvas.pixels, 6, x, y), 0u) << x << "," << y;
  EXPECT_EQ(pixel_at(canvas.pixels, 6, 0, 2), 0u) << "no spill into the row start";
}

TEST(CopyOntoCanvas, RefusesAPlaceOutsideTheCanvasOrAShortBuffer) {
  BgraFrame canvas{std::vector<std::uint8_t>(4 * 4 * 4, 0), 4, 4, "canvas"};
  const BgraFrame frame{std::vector<std::uint8_t>(2 * 2 * 4, 1), 2, 2, "x"};
  for (const Point at : {Point{4, 0}, Point{0, 4}, Point{-1, 0}, Point{0, -1}})
    EXPECT_EQ(copy_onto_canvas(frame, at, canvas).error(), "Composited monitor frame exceeds desktop bounds")
        << at.x << "," << at.y;
  const BgraFrame short_frame{std::vector<std::uint8_t>(5, 1), 2, 2, "x"};
  EXPECT_FALSE(copy_onto_canvas(short_frame, {0, 0}, canvas));
  BgraFrame short_canvas{std::vector<std::uint8_t>(4 * 4 * 4 - 1, 0), 4, 4, "canvas"};
  EXPECT_FALSE(copy_onto_canvas(frame, {0, 0}, short_canvas));
}

TEST_F(CaptureSelection, OwnRemoteDesktopWindowsAreMaskedWhereTheRulesSay) {
  add_own_remote_desktop_window({4, 4, 12, 12});
  desktop().windows.windows.push_back({.handle = 0x301,
                                       .title = u"Remote Desktop",
                                       .rect = {50, 30, 60, 40},
                                       .process_id = 1,
                                       .color = kGreen});
  dxgi_times_out();
  const auto desktop_frame = desktop_capture();
  ASSERT_TRUE(desktop_frame);
  EXPECT_EQ(pixel_at(desktop_frame->pixels, 64, 8, 8), kBlack);
  EXPECT_EQ(pixel_at(desktop_frame->pixels, 64, 55, 35), kGreen) << "another process's window stays";

  ScopedEnvironment force(kForceWgc, "1");
  graphics().deliveries = {Delivery{.delay = milliseconds(1)}};
  const auto unmasked = copied(capture_monitor_frame(sources_, monitor_entry(0)));
  ASSERT_TRUE(unmasked) << unmasked.error();
  EXPECT_EQ(unmasked->label, "monitor_wgc");
  EXPECT_EQ(pixel_at(unmasked->pixels, 64, 8, 8), kGreen);
  {
    ScopedEnvironment mask(kMaskSelf, " Yes");
    const auto masked = copied(capture_monitor_frame(sources_, monitor_entry(0)));
    ASSERT_TRUE(masked);
    EXPECT_EQ(pixel_at(masked->pixels, 64, 8, 8), kBlack);
  }
  const auto window = copied(capture_window_frame(sources_, window_entry(0x300)));
  ASSERT_TRUE(window);
  EXPECT_EQ(pixel_at(window->pixels, window->width, 0, 0), kGreen) << "window captures are never masked";
}

TEST_F(CaptureSelection, MaskingAFrameOfTheDuplicationLeavesItsCachedFrameUnpainted) {
  add_own_remote_desktop_window({4, 4, 12, 12});
  ScopedEnvironment backend(kBackend, "dxgi");
  const auto desktop_frame = desktop_capture();
  ASSERT_TRUE(desktop_frame) << desktop_frame.error();
  EXPECT_EQ(desktop_frame->label, "monitor_dxgi");
  EXPECT_EQ(pixel_at(desktop_frame->pixels, 64, 8, 8), kBlack);
  dxgi_times_out();
  const auto cached = copied(capture_monitor_frame(sources_, monitor_entry(0)));
  ASSERT_TRUE(cached) << cached.error();
  EXPECT_EQ(cached->label, "monitor_dxgi");
  EXPECT_EQ(pixel_at(cached->pixels, 64, 8, 8), kGreen);
}

TEST_F(CaptureSelection, GdiMonitorCapturesAreAlwaysMasked) {
  add_own_remote_desktop_window({60, 40, 80, 60});
  ScopedEnvironment force(kForceWgc, "1");
  graphics().start_failures = 1;
  const auto frame = copied(capture_monitor_frame(sources_, monitor_entry(0)));
  ASSERT_TRUE(frame);
  EXPECT_EQ(pixel_at(frame->pixels, 64, 63, 47), kBlack) << "clipped at the frame's corner";
  EXPECT_EQ(pixel_at(frame->pixels, 64, 59, 47), kBackground);
}

// The monitors cannot be listed, so the desktop is the GDI copy of the 64 x 48 virtual screen; the
// helper's own window, wider than tall, must be black where it lies and nowhere else.
TEST_F(CaptureSelection, TheVirtualScreenCopyPaintsTheHelpersOwnWindowsBlack) {
  add_own_remote_desktop_window({36, 8, 60, 24});
  desktop().windows.enumerate_monitors_fails = true;
  const auto frame = desktop_capture();
  ASSERT_TRUE(frame) << frame.error();
  ASSERT_EQ(frame->width, 64u);
  for (const auto& [x, y] :
       {std::pair{36u, 8u}, std::pair{59u, 8u}, std::pair{48u, 16u}, std::pair{59u, 23u}})
    EXPECT_EQ(pixel_at(frame->pixels, 64, x, y), kBlack) << x << "," << y;
  for (const auto& [x, y] :
       {std::pair{35u, 8u}, std::pair{60u, 16u}, std::pair{48u, 24u}, std::pair{44u, 40u}})
    EXPECT_EQ(pixel_at(frame->pixels, 64, x, y), kBackground) << x << "," << y;
}

TEST_F(CaptureSelection, MaskingSaturatesAtTheEdgesOfTheCoordinateRange) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  add_own_remote_desktop_window({kMax - 3, 0, kMax, 2}, u"remote desktop");
  std::vector<std::uint8_t> pixels(8 * 2 * 4, 0x11);
  mask_own_windows(platform().windowing, platform().process, Region{kMax - 4, 0, 8, 2}, pixels);
  EXPECT_EQ(pixel_at(pixels, 8, 0, 0), 0x11111111u);
  EXPECT_EQ(pixel_at(pixels, 8, 1, 1), kBlack);
  EXPECT_EQ(pixel_at(pixels, 8, 3, 1), kBlack);
  EXPECT_EQ(pixel_at(pixels, 8, 4, 1), 0x11111111u);
}

}  // namespace
}  // namespace sh::testing

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "capture/wgc_capture.h"
#include "os/sim/sim_platform.h"
#include "os/sim/sim_scenario.h"

namespace sh {
namespace {

using std::chrono::milliseconds;

// One 64 x 48 monitor with a red window, and the scenario's graphicsCapture section.
std::string scenario_with(const std::string& graphics_capture) {
  return R"({"monitors": [{"handle": 65537, "bounds": {"left": 0, "top": 0, "right": 64, "bottom": 48},
                           "primary": true}],
             "windows": [{"handle": 513, "title": "Red", "color": "#FF0000",
                          "rect": {"left": 8, "top": 8, "right": 24, "bottom": 20}}],
             "graphicsCapture": )" +
         graphics_capture + "}";
}

TEST(CaptureScenarioTest, ReadsEveryGraphicsCaptureRow) {
  const auto desktop = sim::parse_scenario(scenario_with(R"({
    "contractPresent": false, "captureSupported": false, "absentProperties": ["IsBorderRequired"],
    "contractQueryError": {"code": 2147942405, "hresult": true, "message": "Access is denied."},
    "supportedQueryError": {"code": 5, "message": "Denied"},
    "propertyQueryError": {"message": "No code"},
    "startFailures": 2,
    "startError": {"call": "CreateForWindow", "code": 2147942487, "hresult": true, "message": "Bad"},
    "deliveries": [{"delayMs": 5, "width": 32, "height": 24, "format": "rgba16f", "rowPadding": 8,
                    "mapError": {"call": "Map", "code": 2289696773, "hresult": true, "message": "Removed"}},
                   {}]})"));
  ASSERT_TRUE(desktop) << desktop.error();
  const sim::SimGraphicsCaptureState& state = (*desktop)->capture.graphics;
  EXPECT_FALSE(state.contract_present);
  EXPECT_FALSE(state.capture_supported);
  EXPECT_EQ(state.absent_properties, std::vector<std::u16string>{u"IsBorderRequired"});
  ASSERT_TRUE(state.contract_query_error && state.supported_query_error && state.property_query_error);
  EXPECT_EQ(state.contract_query_error->code, 0x80070005u);
  EXPECT_TRUE(state.contract_query_error->is_hresult);
  EXPECT_EQ(state.contract_query_error->message, "Access is denied.");
  EXPECT_EQ(state.supported_query_error->code, 5u);
  EXPECT_FALSE(state.supported_query_error->is_hresult);
  EXPECT_FALSE(state.property_query_error->has_code());
  EXPECT_EQ(state.start_failures, 2u);
  EXPECT_EQ(state.start_error.call, "CreateForWindow");
  EXPECT_EQ(state.start_error.error.code, 0x80070057u);
  ASSERT_EQ(state.deliveries.size(), 2u);
  const sim::SimCaptureDelivery& first = state.deliveries[0];
  EXPECT_EQ(first.delay, milliseconds(5));
  EXPECT_EQ((std::pair{first.width, first.height}), (std::pair{32u, 24u}));
  EXPECT_EQ(first.format, os::CapturePixelFormat::rgba16f);
  EXPECT_EQ(first.row_padding, 8u);
  ASSERT_TRUE(first.map_error);
  EXPECT_EQ(first.map_error->call, "Map");
  EXPECT_EQ(first.map_error->error.message, "Removed");
  const sim::SimCaptureDelivery defaults;
  EXPECT_EQ(state.deliveries[1].delay, defaults.delay);
  EXPECT_EQ(state.deliveries[1].format, os::CapturePixelFormat::bgra8);
  EXPECT_FALSE(state.deliveries[1].map_error);
}

TEST(CaptureScenarioTest, LeftOutRowsKeepTheSimulatedDefaults) {
  const auto scripted = sim::parse_scenario(scenario_with("{}"));
  ASSERT_TRUE(scripted) << scripted.error();
  const sim::SimGraphicsCaptureState defaults;
  const sim::SimGraphicsCaptureState& state = (*scripted)->capture.graphics;
  EXPECT_TRUE(state.contract_present && state.capture_supported);
  EXPECT_EQ(state.start_failures, 0u);
  EXPECT_EQ(state.start_error.call, defaults.start_error.call);
  EXPECT_EQ(state.deliveries.size(), 1u);
  const auto silent = sim::parse_scenario(scenario_with(R"({"deliveries": []})"));
  ASSERT_TRUE(silent) << silent.error();
  EXPECT_TRUE((*silent)->capture.graphics.deliveries.empty()) << "sessions that never deliver";
}

// The first WGC capture of the monitor on a desktop scripted by the section: its frame or error
// text (a frame that fails to map fails the read), and the errors of the frame callbacks.
TEST(CaptureScenarioTest, RowsDriveTheCaptureSessionsIntoEachCase) {
  struct Case {
    const char* graphics_capture;
    std::string result;  // "W x H" of the frame, or the error text
    std::vector<std::string> callback_errors;
  };
  const Case cases[] = {
      {R"({"deliveries": [{"delayMs": 1}]})", "64 x 48", {}},
      {R"({"deliveries": [{"delayMs": 1, "width": 32, "height": 24, "rowPadding": 12}]})", "32 x 24", {}},
      {R"({"deliveries": [{"delayMs": 17}]})", "WGC monitor capture did not yield a frame yet", {}},
      {R"({"deliveries": []})", "WGC monitor capture did not yield a frame yet", {}},
      {R"({"deliveries": [{"delayMs": 1, "format": "rgba16f"}]})",
       "WGC monitor capture did not yield a frame yet",
       {"Unsupported WGC color format Rgba16F; expected Bgra8"}},
      {R"({"deliveries": [{"delayMs": 1, "mapError": {"call": "Map", "code": 2289696773, "hresult": true,
                                                       "message": "The device was removed."}}]})",
       "Failed to map WGC frame buffer: Map: The device was removed. (0x887A0005)",
       {}},
      {R"({"startFailures": 1, "startError": {"call": "CreateForMonitor", "code": 2147746132, "hresult": true,
                                               "message": "Class not registered"}})",
       "Failed to initialize WGC monitor capture for 1: CreateForMonitor: Class not registered (0x80040154)",
       {}},
      {R"({"captureSupported": false})",
       "Failed to initialize WGC monitor capture for 1: Windows Graphics Capture is not supported",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphics_capture);
    auto desktop = sim::parse_scenario(scenario_with(c.graphics_capture));
    ASSERT_TRUE(desktop) << desktop.error();
    sim::SimPlatform platform(std::move(*desktop));
    {
      WgcCapture wgc(platform.platform().graphics_capture, platform.platform().clock);
      const auto frame = wgc.capture_monitor_wgc(
          MonitorEntry{"1", std::nullopt, 65537, {0, 0, 64, 48}, {0, 0, 64, 48}, true});
      EXPECT_EQ(
          frame ? std::to_string((*frame)->width) + " x " + std::to_string((*frame)->height) : frame.error(),
          c.result);
    }
    EXPECT_EQ(platform.desktop().capture.graphics.callback_errors, c.callback_errors);
  }
}

}  // namespace
}  // namespace sh

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "capture_fixture.h"
#include "capture_image_checks.h"
#include "helper/routes.h"
#include "http/router.h"
#include "support/route_requests.h"
#include "support/scoped_environment.h"

namespace sh::testing {
namespace {

using std::chrono::milliseconds;

// The capture routes over the fixture's desktop with monitor 1 alone, where DXGI answers and WGC
// delivers its first frame 20 ms after a session starts.
class CaptureRoutes : public CaptureTest {
 protected:
  CaptureRoutes() {
    desktop().windows.monitors.resize(1);
    desktop().windows.windows[1].title = u"Red";
    desktop().windows.windows[1].process_id = 77;
    desktop().windows.windows[2].title = u"Blue";
    desktop().windows.foreground = 0x202;
    register_routes(router_, platform(), state_, StatusInfo{});
  }

  nlohmann::json reply_json(const HttpRequest& request) {
    const HttpReply reply = router_.dispatch(request);
    EXPECT_EQ(reply.status, 200u);
    return nlohmann::json::parse(reply.body.joined());
  }
  nlohmann::json get(const std::string& path) { return reply_json(get_request(path)); }
  nlohmann::json post(const std::string& path, const std::string& body) {
    return reply_json(post_request(path, body));
  }

  HelperState state_{platform()};
  Router router_;
  ScopedEnvironment force_{"MIROVALE_REMOTE_CAPTURE_FORCE_WGC", std::nullopt};
  ScopedEnvironment backend_{"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND", std::nullopt};
};

TEST_F(CaptureRoutes, AreRegisteredInTheTablesOrder) {
  std::vector<std::string> paths;
  for (const Router::Route& route : router_.routes()) paths.push_back(route.path);
  const auto at = [&](const char* path) { return std::ranges::find(paths, path) - paths.begin(); };
  EXPECT_LT(at("/focused-ui"), at("/capture-screen"));
  EXPECT_LT(at("/capture-screen"), at("/capture-screen-preview"));
  EXPECT_LT(at("/capture-screen-preview"), at("/preview-stream"));
  EXPECT_LT(at("/preview-stream"), at("/window-ui"));
  EXPECT_LT(at("/window-ui"), at("/capture-window"));
  EXPECT_LT(at("/capture-window"), at("/capture-monitor"));
  EXPECT_LT(at("/capture-monitor"), at("/activate-window"));
  EXPECT_LT(at("/activate-window"), static_cast<std::ptrdiff_t>(paths.size()));
}

TEST_F(CaptureRoutes, CaptureScreenPreviewCapturesOnceAndRepeatsWithinTheInterval) {
  const nlohmann::json first = post("/capture-screen-preview", R"({"maxWidth":100,"quality":10})");
  EXPECT_EQ(first["previewSequence"], 1u);
  EXPECT_EQ(first["previewCached"], false);
  EXPECT_EQ(first["mode"], "desktop");
  EXPECT_EQ(first["width"], 64);
  EXPECT_FALSE(first["base64"].get<std::string>().empty());
  const nlohmann::json again = post("/capture-screen-preview", "{}");
  EXPECT_EQ(again["previewSequence"], 1u);
  EXPECT_EQ(again["previewCached"], true);
  EXPECT_EQ(again["capturedAt"], first["capturedAt"]);
  EXPECT_EQ(again["base64"], first["base64"]);
}

TEST_F(CaptureRoutes, CaptureScreenAnswersTheComposedDesktopWithItsPixels) {
  const HttpReply raw = router_.dispatch(get_request("/capture-screen"));
  ASSERT_EQ(raw.body.part_count(), 3u) << "head, base64 text, tail";
  EXPECT_EQ(raw.body.part(0), R"({"base64":")");
  const nlohmann::json reply = nlohmann::json::parse(raw.body.joined());
  EXPECT_EQ(reply["captureMethod"], "monitor_dxgi");
  EXPECT_EQ(reply["mode"], "desktop");
  EXPECT_EQ(reply["width"], 64);
  EXPECT_EQ(reply["height"], 48);
  EXPECT_EQ(reply["encodedWidth"], 64);
  EXPECT_EQ(reply["left"], 0);
  EXPECT_EQ(reply["processId"], 0);
  EXPECT_TRUE(reply["windowId"].is_null());
  EXPECT_TRUE(reply["title"].is_null());
  EXPECT_TRUE(reply["inputDesktop"].is_null());
  EXPECT_EQ(reply["mimeType"], "image/jpeg");
  EXPECT_FALSE(reply.contains("ok"));
  const DecodedJpeg image = decode_jpeg_base64(reply["base64"].get<std::string>());
  ASSERT_EQ(image.width, 64u);
  EXPECT_TRUE(near_colour(image.rgb_at(12, 12), 0xFF0000));
  EXPECT_TRUE(near_colour(image.rgb_at(20, 34), 0x0000FF));
  EXPECT_TRUE(near_colour(image.rgb_at(33, 33), 0x00FF00));
  EXPECT_TRUE(near_colour(image.rgb_at(2, 44), 0x204060));
}

TEST_F(CaptureRoutes, TheGdiDesktopPathKeepsAnOddVirtualScreen) {
  desktop().windows.monitors[0].monitor = {-3, 0, 62, 47};
  desktop().windows.enumerate_monitors_fails = true;
  const nlohmann::json reply = get("/capture-screen");
  EXPECT_EQ(reply["captureMethod"], "desktop_jpeg_native");
  EXPECT_EQ(reply["width"], 65);
  EXPECT_EQ(reply["height"], 47);
  EXPECT_EQ(reply["left"], -3);
  const DecodedJpeg image = decode_jpeg_base64(reply["base64"].get<std::string>());
  EXPECT_EQ(image.width, 65u);
  EXPECT_TRUE(near_colour(image.rgb_at(3 + 12, 12), 0xFF0000));
}

TEST_F(CaptureRoutes, TwoMonitorsComposeIntoOneReplySpanningThem) {
  desktop().windows.monitors.push_back(
      {.handle = 0x10002, .monitor = {-64, 0, 0, 48}, .work = {-64, 0, 0, 48}, .device = u"\\\\.\\DISPLAY2"});
  const nlohmann::json reply = get("/capture-screen");
  EXPECT_EQ(reply["captureMethod"], "desktop_monitor_composite_or_gdi");
  EXPECT_EQ(reply["left"], -64);
  EXPECT_EQ(reply["width"], 128);
  const DecodedJpeg image = decode_jpeg_base64(reply["base64"].get<std::string>());
  EXPECT_TRUE(near_colour(image.rgb_at(64 + 12, 12), 0xFF0000));
  EXPECT_TRUE(near_colour(image.rgb_at(30, 30), 0x204060));
}

TEST_F(CaptureRoutes, CaptureMonitorWaitsForWgcThenAnswersItsFrame) {
  const nlohmann::json first = post("/capture-monitor", "{}");
  EXPECT_EQ(first,
            nlohmann::json::parse(R"({"error":"WGC monitor capture did not yield a frame yet","ok":false})"));
  const nlohmann::json second = post("/capture-monitor", "{}");
  EXPECT_EQ(second["captureMethod"], "monitor_wgc");
  EXPECT_EQ(second["mode"], "monitor");
  EXPECT_EQ(second["monitorId"], "1");
  EXPECT_EQ(second["deviceName"], "\\\\.\\DISPLAY1");
  EXPECT_EQ(second["title"], second["deviceName"]);
  EXPECT_FALSE(second.contains("windowId"));
  EXPECT_FALSE(second.contains("processId"));
  const DecodedJpeg image = decode_jpeg_base64(second["base64"].get<std::string>());
  EXPECT_TRUE(near_colour(image.rgb_at(12, 12), 0xFF0000));
}

TEST_F(CaptureRoutes, AnUnknownMonitorOrAClosedWindowAnswersTheDesktop) {
  for (const auto& [path, body] : {std::pair{"/capture-monitor", R"({"monitorId":"9"})"},
                                   std::pair{"/capture-window", R"({"windowId":"4242"})"}}) {
    const nlohmann::json reply = post(path, body);
    EXPECT_EQ(reply["mode"], "desktop") << path;
    EXPECT_EQ(reply["processId"], 0) << path;
  }
}

TEST_F(CaptureRoutes, CaptureWindowFallsBackToGdiOfItsRectangle) {
  const nlohmann::json reply = post("/capture-window", R"({"titleQuery":"red"})");
  EXPECT_EQ(reply["captureMethod"], "window_gdi_region");
  EXPECT_EQ(reply["mode"], "window");
  EXPECT_EQ(reply["windowId"], "513");
  EXPECT_EQ(reply["processId"], 77);
  EXPECT_EQ(reply["title"], "Red");
  EXPECT_EQ(reply["left"], 8);
  EXPECT_EQ(reply["width"], 16);
  EXPECT_EQ(reply["height"], 12);
  const DecodedJpeg image = decode_jpeg_base64(reply["base64"].get<std::string>());
  EXPECT_TRUE(near_colour(image.rgb_at(8, 6), 0xFF0000));
}

TEST_F(CaptureRoutes, CaptureWindowWithoutIdTakesTheForegroundWindowFromItsRunningSession) {
  post("/capture-window", "{}");
  const nlohmann::json reply = post("/capture-window", "{}");
  EXPECT_EQ(reply["windowId"], "514");
  EXPECT_EQ(reply["captureMethod"], "window_wgc");
  const DecodedJpeg image = decode_jpeg_base64(reply["base64"].get<std::string>());
  EXPECT_TRUE(near_colour(image.rgb_at(4, 24), 0x0000FF));
}

TEST_F(CaptureRoutes, AMonitorCopiedByGdiListsEveryFailedTechniqueInTheOrderTried) {
  desktop().capture.graphics.start_failures = 100;
  duplication_state().open_failures = 100;
  struct Case {
    std::optional<std::string> backend;
    const char* label;
  };
  const Case cases[] = {
      {std::nullopt,
       "monitor_gdi_region_monitor_wgc_failed_to_initialize_wgc_monitor_monitor_dxgi_dxgi_init"},
      {"dxgi", "monitor_gdi_region_monitor_dxgi_dxgi_init_monitor_wgc_failed_to_initialize_wgc_monitor"},
  };
  for (const Case& c : cases) {
    ScopedEnvironment backend("MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND", c.backend);
    const nlohmann::json reply = post("/capture-monitor", "{}");
    EXPECT_EQ(reply.value("captureMethod", ""), c.label) << reply;
    EXPECT_EQ(reply.value("mode", ""), "monitor");
  }
}

// The monitors cannot be listed, so the desktop is the GDI copy of the 64 x 48 virtual screen; the
// helper's own window, wider than tall, must be black where it lies and nowhere else.
TEST_F(CaptureRoutes, TheGdiDesktopCopyPaintsTheHelpersOwnRemoteDesktopWindowBlack) {
  desktop().windows.enumerate_monitors_fails = true;
  add_own_remote_desktop_window({36, 8, 60, 24}, u"Helper - Remote Desktop");
  const nlohmann::json reply = get("/capture-screen");
  ASSERT_EQ(reply.value("captureMethod", ""), "desktop_jpeg_native") << reply;
  const DecodedJpeg image = decode_jpeg_base64(reply["base64"].get<std::string>());
  ASSERT_EQ(image.width, 64u);
  EXPECT_TRUE(near_colour(image.rgb_at(48, 16), 0x000000)) << std::hex << image.rgb_at(48, 16);
  EXPECT_TRUE(near_colour(image.rgb_at(40, 12), 0x000000)) << std::hex << image.rgb_at(40, 12);
  EXPECT_TRUE(near_colour(image.rgb_at(44, 36), 0x204060)) << std::hex << image.rgb_at(44, 36);
}

// Monitor 2 has no width and monitor 3 no height; windows of no width or height are never listed,
// so asking for one by id finds nothing.
TEST_F(CaptureRoutes, AMonitorOrWindowWithAnEmptyRectangleAnswersTheDesktop) {
  desktop().windows.monitors.push_back(
      {.handle = 0x10002, .monitor = {64, 0, 64, 48}, .work = {64, 0, 64, 48}});
  desktop().windows.monitors.push_back(
      {.handle = 0x10003, .monitor = {64, 0, 96, 0}, .work = {64, 0, 96, 0}});
  desktop().windows.windows.push_back({.handle = 0x210, .title = u"Flat", .rect = {5, 5, 5, 20}});
  desktop().windows.windows.push_back({.handle = 0x211, .title = u"Thin", .rect = {5, 5, 20, 5}});
  for (const auto& [path, body] : {std::pair{"/capture-monitor", R"({"monitorId":"2"})"},
                                   std::pair{"/capture-monitor", R"({"monitorId":"3"})"},
                                   std::pair{"/capture-window", R"({"windowId":"528"})"},
                                   std::pair{"/capture-window", R"({"windowId":"529"})"}}) {
    const nlohmann::json reply = post(path, body);
    EXPECT_EQ(reply.value("mode", ""), "desktop") << path << " " << body << ": " << reply;
    EXPECT_EQ(reply.value("processId", -1), 0) << path << " " << body;
  }
}

TEST_F(CaptureRoutes, CaptureErrorsReachTheClientAsTheEnvelope) {
  desktop().windows.enumerate_monitors_fails = true;
  gdi().bit_blt_failures = 1;
  EXPECT_EQ(get("/capture-screen"), nlohmann::json::parse(R"({"error":"BitBlt failed","ok":false})"));
}

}  // namespace
}  // namespace sh::testing

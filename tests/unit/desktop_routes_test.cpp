#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helper/routes.h"
#include "http/router.h"
#include "support/route_requests.h"
#include "support/sim_fixture.h"

namespace sh {
namespace {

// A small desktop: two monitors, an editor (foreground), a browser and windows that are not listed.
std::unique_ptr<sim::SimDesktop> small_desktop() {
  auto desktop = std::make_unique<sim::SimDesktop>();
  desktop->windows.monitors = {
      sim::SimMonitor{.handle = 101,
                      .monitor = {0, 0, 1920, 1080},
                      .work = {0, 0, 1920, 1040},
                      .primary = true,
                      .device = u"\\\\.\\DISPLAY1"},
      sim::SimMonitor{.handle = 102, .monitor = {-1280, -24, 0, 1000}, .work = {-1280, -24, 0, 1000}}};
  desktop->windows.windows = {
      sim::SimWindow{.handle = 200,
                     .title = u"notes.txt - Editor",
                     .class_name = u"SimEditor",
                     .rect = {-10, 0, 800, 600},
                     .process_id = 41},
      sim::SimWindow{.handle = 201, .parent = 200, .title = u"", .class_name = u"Edit", .rect = {0, 0, 5, 5}},
      sim::SimWindow{.handle = -300,
                     .title = u"Start page - Browser",
                     .class_name = u"SimBrowser",
                     .rect = {400, 200, 1800, 1000},
                     .process_id = 42},
      sim::SimWindow{.handle = 400, .title = u"  ", .rect = {0, 1040, 1920, 1080}},
      sim::SimWindow{.handle = 500, .title = u"Hidden", .rect = {0, 0, 10, 10}, .visible = false},
  };
  desktop->windows.foreground = 200;
  return desktop;
}

class DesktopRoutesTest : public ::testing::Test {
 protected:
  DesktopRoutesTest() { register_routes(router_, sim_->platform(), state_, StatusInfo{}); }

  HttpReply get(const std::string& path) { return router_.dispatch(testing::get_request(path)); }
  HttpReply post(const std::string& path, const std::string& body) {
    return router_.dispatch(testing::post_request(path, body));
  }
  sim::SimWindowsState& state() { return sim_->desktop().windows; }

  std::unique_ptr<sim::SimPlatform> sim_ = testing::make_sim_platform(small_desktop());
  HelperState state_{sim_->platform()};
  Router router_;
};

TEST_F(DesktopRoutesTest, Windows) {
  const HttpReply reply = get("/windows");
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.body,
            R"({"inputDesktop":null,"sessionLocked":null,"windows":[)"
            R"({"bounds":{"bottom":600,"height":600,"left":-10,"right":800,"top":0,"width":810},)"
            R"("className":"SimEditor","id":"200","isForeground":true,"processId":41,"processName":null,)"
            R"("title":"notes.txt - Editor"},)"
            R"({"bounds":{"bottom":1000,"height":800,"left":400,"right":1800,"top":200,"width":1400},)"
            R"("className":"SimBrowser","id":"-300","isForeground":false,"processId":42,"processName":null,)"
            R"("title":"Start page - Browser"}]})");

  state().enumerate_windows_error = OsError{5, false, "Access is denied.\r\n"};
  EXPECT_EQ(get("/windows").body, R"j({"error":"Access is denied. (0x80070005)","ok":false})j");
}

TEST_F(DesktopRoutesTest, Monitors) {
  EXPECT_EQ(get("/monitors").body,
            R"({"monitors":[)"
            R"({"bounds":{"bottom":1080,"height":1080,"left":0,"right":1920,"top":0,"width":1920},)"
            R"("deviceName":"\\\\.\\DISPLAY1","id":"1","isPrimary":true,)"
            R"("workArea":{"bottom":1040,"height":1040,"left":0,"right":1920,"top":0,"width":1920}},)"
            R"({"bounds":{"bottom":1000,"height":1024,"left":-1280,"right":0,"top":-24,"width":1280},)"
            R"("deviceName":null,"id":"2","isPrimary":false,)"
            R"("workArea":{"bottom":1000,"height":1024,"left":-1280,"right":0,"top":-24,"width":1280}}]})");

  state().enumerate_monitors_fails = true;
  EXPECT_EQ(get("/monitors").body, R"({"error":"EnumDisplayMonitors failed","ok":false})");
}

TEST_F(DesktopRoutesTest, State) {
  EXPECT_EQ(get("/state").body,
            R"({"foregroundTitle":"notes.txt - Editor","foregroundWindowId":"200","inputDesktop":null,)"
            R"("sessionLocked":null})");
  state().foreground = 0;
  EXPECT_EQ(get("/state").body,
            R"({"foregroundTitle":null,"foregroundWindowId":null,"inputDesktop":null,"sessionLocked":null})");
}

TEST_F(DesktopRoutesTest, ActivateWindow) {
  EXPECT_EQ(post("/activate-window", R"({"titleQuery":"BROWSER"})").body,
            R"({"ok":true,"processId":42,"windowId":"-300"})");
  EXPECT_EQ(get("/state").body,
            R"({"foregroundTitle":"Start page - Browser","foregroundWindowId":"-300","inputDesktop":null,)"
            R"("sessionLocked":null})");

  state().set_foreground_refuses = true;
  EXPECT_EQ(post("/activate-window", R"({"windowId":" 200 ","titleQuery":null})").body,
            R"({"ok":false,"processId":41,"windowId":"200"})");
  EXPECT_EQ(post("/activate-window", R"({"windowId":"500"})").body,
            R"({"error":"Window not found","ok":false})");
  EXPECT_EQ(post("/activate-window", "{}").body, R"({"ok":false,"processId":42,"windowId":"-300"})");
}

TEST_F(DesktopRoutesTest, RoutesKeepTheTableOrder) {
  const std::vector<std::string> table = {"/healthz",
                                          "/windows",
                                          "/monitors",
                                          "/state",
                                          "/focused-ui",
                                          "/capture-screen",
                                          "/capture-screen-preview",
                                          "/preview-stream",
                                          "/window-ui",
                                          "/capture-window",
                                          "/capture-monitor",
                                          "/activate-window",
                                          "/ui-at-point",
                                          "/click",
                                          "/move",
                                          "/drag",
                                          "/scroll",
                                          "/type",
                                          "/press-key"};
  std::vector<std::string> registered;
  for (const Router::Route& route : router_.routes()) registered.push_back(route.path);
  for (const char* mine :
       {"/windows", "/monitors", "/state", "/focused-ui", "/window-ui", "/activate-window", "/ui-at-point"}) {
    EXPECT_NE(std::ranges::find(registered, mine), registered.end()) << mine;
  }
  std::vector<std::string> expected;
  std::ranges::copy_if(table, std::back_inserter(expected), [&](const std::string& path) {
    return std::ranges::find(registered, path) != registered.end();
  });
  EXPECT_EQ(registered, expected);
}

}  // namespace
}  // namespace sh

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/monitor_list.h"
#include "desktop/window_list.h"
#include "os/sim/sim_platform.h"
#include "os/sim/sim_scenario.h"

namespace sh {
namespace {

// The error text of a failed load, empty when it succeeded.
std::string load_error(const std::expected<std::unique_ptr<sim::SimDesktop>, std::string>& loaded) {
  return loaded ? std::string{} : loaded.error();
}

constexpr const char* kScenario = R"({
  "monitors": [
    {"handle": 65537, "bounds": {"left": 0, "top": 0, "right": 1920, "bottom": 1080},
     "workArea": {"left": 0, "top": 0, "right": 1920, "bottom": 1040}, "primary": true,
     "deviceName": "\\\\.\\DISPLAY1"},
    {"handle": 65539, "bounds": {"left": -1280, "top": 0, "right": 0, "bottom": 1024}, "infoFails": true}
  ],
  "windows": [
    {"handle": -42, "title": "Caf\u00e9 notes", "className": "SimEditor",
     "rect": {"left": -8, "top": 0, "right": 800, "bottom": 600}, "processId": 4100, "color": "#FF0000"},
    {"handle": 43, "parent": -42, "className": "Edit", "rect": {"left": 0, "top": 0, "right": 5, "bottom": 5},
     "color": "#80112233"},
    {"handle": 44, "title": "Tray", "visible": false, "rect": {"left": 0, "top": 0, "right": 5, "bottom": 5}}
  ],
  "foreground": -42
})";

TEST(SimScenarioTest, ReadsMonitorsWindowsAndForeground) {
  auto desktop = sim::parse_scenario(kScenario);
  ASSERT_TRUE(desktop) << desktop.error();
  const sim::SimWindowsState& state = (*desktop)->windows;
  ASSERT_EQ(state.monitors.size(), 2u);
  EXPECT_EQ(state.monitors[0].device, u"\\\\.\\DISPLAY1");
  EXPECT_EQ(state.monitors[1].work, (Rect{-1280, 0, 0, 1024}));
  EXPECT_FALSE(state.monitors[1].primary);
  EXPECT_TRUE(state.monitors[1].info_fails);
  ASSERT_EQ(state.windows.size(), 3u);
  EXPECT_EQ(state.windows[0].title, u"Caf\u00e9 notes");
  EXPECT_EQ(state.windows[0].color, 0xFFFF0000u);
  EXPECT_EQ(state.windows[1].parent, -42);
  EXPECT_EQ(state.windows[1].color, 0x80112233u);
  EXPECT_TRUE(state.windows[1].visible);
  EXPECT_FALSE(state.windows[2].visible);
  EXPECT_EQ(state.foreground, -42);
  EXPECT_EQ(state.focus, -42);

  sim::SimPlatform platform(std::move(*desktop));
  EXPECT_EQ(list_windows(platform.platform().windowing)->dump(),
            R"({"inputDesktop":null,"sessionLocked":null,"windows":[)"
            R"({"bounds":{"bottom":600,"height":600,"left":-8,"right":800,"top":0,"width":808},)"
            R"("className":"SimEditor","id":"-42","isForeground":true,"processId":4100,"processName":null,)"
            R"("title":"Café notes"}]})");
}

TEST(SimScenarioTest, AnEmptyObjectIsAnEmptyDesktop) {
  auto desktop = sim::parse_scenario("{}");
  ASSERT_TRUE(desktop);
  EXPECT_TRUE((*desktop)->windows.windows.empty());
  EXPECT_TRUE((*desktop)->windows.monitors.empty());
}

TEST(SimScenarioTest, NamesTheFirstProblemAndWhereItLies) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "the scenario is not a JSON object"},
      {R"({"monitor": []})", "monitor: unknown member"},
      {R"({"windows": {}})", "windows: expected an array"},
      {R"({"windows": [{"title": "x", "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[0]: missing member \"handle\""},
      {R"({"windows": [{"handle": 1, "rect": {"left": 0, "top": 0, "right": 1}}]})",
       "windows[0].rect: missing member \"bottom\""},
      {R"({"windows": [{"handle": 1, "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1.5}}]})",
       "windows[0].rect.bottom: expected an integer"},
      {R"({"windows": [{"handle": 1, "rect": {"left": 0, "top": 0, "right": 2147483648, "bottom": 1}}]})",
       "windows[0].rect.right: integer out of range -2147483648 to 2147483647"},
      {R"({"windows": [{"handle": 1, "processId": -1, "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[0].processId: integer out of range 0 to 4294967295"},
      {R"({"windows": [{"handle": 1, "titel": "x", "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[0].titel: unknown member"},
      {R"({"windows": [{"handle": 1, "color": "red", "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[0].color: expected a colour \"#RRGGBB\" or \"#AARRGGBB\""},
      {R"({"windows": [{"handle": 1, "visible": 1, "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[0].visible: expected true or false"},
      {R"({"monitors": [{"handle": 1, "bounds": {"left": 0, "top": 0, "right": 1, "bottom": 1}, "deviceName": 5}]})",
       "monitors[0].deviceName: expected a string"},
      {R"({"windows": [{"handle": 1, "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}},)"
       R"({"handle": 1, "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[1].handle: zero or repeated handle"},
      {R"({"windows": [{"handle": 2, "parent": 3, "rect": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "windows[0].parent: no window has this handle"},
      {R"({"foreground": 12})", "foreground: no window has this handle"},
      {R"({"monitors": [{"handle": 0, "bounds": {"left": 0, "top": 0, "right": 1, "bottom": 1}}]})",
       "monitors[0].handle: zero or repeated handle"},
      {R"({"graphicsCapture": []})", "graphicsCapture: expected an object"},
      {R"({"graphicsCapture": {"startFailures": -1}})",
       "graphicsCapture.startFailures: integer out of range 0 to 4294967295"},
      {R"({"graphicsCapture": {"absentProperties": ["IsBorderRequired", 1]}})",
       "graphicsCapture.absentProperties[1]: expected a string"},
      {R"({"graphicsCapture": {"startError": {"call": "CreateForMonitor", "reason": "x"}}})",
       "graphicsCapture.startError.reason: unknown member"},
      {R"({"graphicsCapture": {"deliveries": [{"delayMs": 5}, {"format": "nv12"}]}})",
       "graphicsCapture.deliveries[1].format: expected one of \"bgra8\", \"rgba8\", \"rgba16f\""},
      {R"({"graphicsCapture": {"deliveries": [{"mapError": {"code": "5"}}]}})",
       "graphicsCapture.deliveries[0].mapError.code: expected an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(load_error(sim::parse_scenario(c.json)), c.error);
  }
}

TEST(SimScenarioTest, SyntaxErrorsAreReported) {
  const auto broken = sim::parse_scenario(R"({"windows": [)");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("parse error"), std::string::npos) << broken.error();
}

TEST(SimScenarioTest, FileErrorsAreOneLineNamingTheFile) {
  const auto folder = std::filesystem::temp_directory_path() / ("sim-scenario-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto missing = sim::load_scenario_file(folder / "missing.json");
  EXPECT_EQ(load_error(missing), "Cannot read the scenario file " + (folder / "missing.json").string() +
                                     ": No such file or directory");

  const auto broken_path = folder / "broken.json";
  std::ofstream(broken_path) << "{\n  \"windows\": [\n    {\"handle\": 1,\n";
  const auto broken = sim::load_scenario_file(broken_path);
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("Cannot load the scenario file " + broken_path.string() + ": "));
  EXPECT_EQ(broken.error().find('\n'), std::string::npos) << broken.error();
  std::filesystem::remove_all(folder);
}

TEST(SimScenarioTest, DefaultScenarioHasOnePrimaryMonitorAndAFewWindows) {
  sim::SimPlatform platform(sim::default_scenario());
  const auto monitors = list_monitors(platform.platform().displays).value()["monitors"];
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0]["deviceName"], "\\\\.\\DISPLAY1");
  EXPECT_EQ(monitors[0]["bounds"]["width"], 1920);
  EXPECT_EQ(monitors[0]["bounds"]["height"], 1080);
  EXPECT_EQ(monitors[0]["isPrimary"], true);
  const auto windows = list_windows(platform.platform().windowing).value()["windows"];
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0]["isForeground"], true);
  EXPECT_GT(platform.desktop().windows.windows.size(), windows.size());
}

}  // namespace
}  // namespace sh

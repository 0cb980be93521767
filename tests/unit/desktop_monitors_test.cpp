#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/monitor_enumeration.h"
#include "desktop/monitor_list.h"
#include "desktop_fixture.h"

namespace sh {
namespace {

class MonitorTest : public testing::DesktopTest {
 protected:
  void add_monitor(os::MonitorHandle handle, Rect bounds, bool primary, std::u16string device = u"") {
    state().monitors.push_back(
        sim::SimMonitor{.handle = handle,
                        .monitor = bounds,
                        .work = {bounds.left, bounds.top, bounds.right, bounds.bottom - 40},
                        .primary = primary,
                        .device = std::move(device)});
  }

  std::vector<std::string> listed_ids() {
    const auto entries = enumerate_monitors(displays());
    std::vector<std::string> ids;
    for (const MonitorEntry& entry : entries.value()) ids.push_back(entry.id);
    return ids;
  }
};

TEST_F(MonitorTest, IdsCountOnlyReadableMonitors) {
  add_monitor(11, {0, 0, 1920, 1080}, true);
  add_monitor(12, {-1280, 0, 0, 1024}, false);
  add_monitor(13, {1920, -200, 3200, 824}, false);
  EXPECT_EQ(listed_ids(), (std::vector<std::string>{"1", "2", "3"}));

  state().monitors[1].info_fails = true;
  const auto entries = enumerate_monitors(displays());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[1],
            (MonitorEntry{"2", std::nullopt, 13, {1920, -200, 3200, 824}, {1920, -200, 3200, 784}, false}));
}

TEST_F(MonitorTest, DeviceNamesStopAtTheFirstNulAndBlankOnesAreNone) {
  struct Case {
    std::u16string device;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {u"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY1"},
      {u"  \\\\.\\DISPLAY2\t", "\\\\.\\DISPLAY2"},
      {std::u16string(u"DISPLAY3\0junk", 13), "DISPLAY3"},
      {std::u16string(40, u'x'), std::string(32, 'x')},
      {u"   ", std::nullopt},
      {u"", std::nullopt},
      {std::u16string(1, char16_t(0xD83D)), "\uFFFD"},
  };
  for (const Case& c : cases) {
    state().monitors.clear();
    add_monitor(1, {0, 0, 10, 10}, true, c.device);
    EXPECT_EQ(enumerate_monitors(displays()).value().front().device_name, c.expected);
  }
}

TEST_F(MonitorTest, LookupByIdOrThePrimaryMonitor) {
  add_monitor(21, {-1280, 0, 0, 1024}, false);
  add_monitor(22, {0, 0, 1920, 1080}, true);
  add_monitor(23, {1920, 0, 3840, 1080}, false);
  struct Case {
    std::optional<std::string> monitor_id;
    std::optional<os::MonitorHandle> expected;
  };
  const Case cases[] = {
      {"1", 21},
      {"3", 23},
      {" 2 ", 22},
      {"\u30003", 23},
      {"02", std::nullopt},
      {"+2", std::nullopt},
      {"4", std::nullopt},
      {"0", std::nullopt},
      {"2.0", std::nullopt},
      {std::nullopt, 22},
      {"", 22},
      {"  ", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor_id.value_or("(none)"));
    const auto found = find_monitor(displays(), c.monitor_id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->transform([](const MonitorEntry& e) { return e.handle; }), c.expected);
  }
}

TEST_F(MonitorTest, WithoutAPrimaryMonitorTheFirstOneIsTaken) {
  add_monitor(31, {0, 0, 10, 10}, false);
  add_monitor(32, {10, 0, 20, 10}, false);
  EXPECT_EQ(find_monitor(displays(), std::nullopt).value()->handle, 31);
  state().monitors.clear();
  EXPECT_FALSE(find_monitor(displays(), std::nullopt).value());
}

TEST_F(MonitorTest, EnumerationFailureHasAFixedText) {
  add_monitor(1, {0, 0, 10, 10}, true);
  state().enumerate_monitors_fails = true;
  EXPECT_EQ(enumerate_monitors(displays()), std::unexpected("EnumDisplayMonitors failed"));
  EXPECT_EQ(find_monitor(displays(), "1"), std::unexpected("EnumDisplayMonitors failed"));
  EXPECT_EQ(list_monitors(displays()), std::unexpected("EnumDisplayMonitors failed"));
}

TEST_F(MonitorTest, ListsRecordsInEnumerationOrder) {
  add_monitor(41, {0, 0, 1920, 1080}, true, u"\\\\.\\DISPLAY1");
  add_monitor(42, {-1280, -100, 0, 924}, false, u" ");
  EXPECT_EQ(list_monitors(displays())->dump(),
            R"({"monitors":[)"
            R"({"bounds":{"bottom":1080,"height":1080,"left":0,"right":1920,"top":0,"width":1920},)"
            R"("deviceName":"\\\\.\\DISPLAY1","id":"1","isPrimary":true,)"
            R"("workArea":{"bottom":1040,"height":1040,"left":0,"right":1920,"top":0,"width":1920}},)"
            R"({"bounds":{"bottom":924,"height":1024,"left":-1280,"right":0,"top":-100,"width":1280},)"
            R"("deviceName":null,"id":"2","isPrimary":false,)"
            R"("workArea":{"bottom":884,"height":984,"left":-1280,"right":0,"top":-100,"width":1280}}]})");
  state().monitors.clear();
  EXPECT_EQ(list_monitors(displays())->dump(), R"({"monitors":[]})");
}

TEST_F(MonitorTest, VirtualScreenSpansEveryMonitor) {
  EXPECT_EQ(displays().virtual_screen().width, 0);
  add_monitor(1, {0, 0, 1920, 1080}, true);
  add_monitor(2, {-1280, -200, 0, 824}, false);
  const Region screen = displays().virtual_screen();
  EXPECT_EQ((std::vector{screen.x, screen.y, screen.width, screen.height}),
            (std::vector{-1280, -200, 3200, 1280}));
}

}  // namespace
}  // namespace sh

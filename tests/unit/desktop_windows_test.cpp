#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "desktop/rect_json.h"
#include "desktop/window_enumeration.h"
#include "desktop/window_list.h"
#include "desktop/window_lookup.h"
#include "desktop/window_text.h"
#include "desktop_fixture.h"

namespace sh {
namespace {

using testing::DesktopTest;

class WindowEnumerationTest : public DesktopTest {};

TEST_F(WindowEnumerationTest, ListsOnlyVisibleTitledWindowsWithAnArea) {
  struct Case {
    const char* name;
    sim::SimWindow window;
    bool listed;
  };
  const Case cases[] = {
      {"plain", {.handle = 1, .title = u"Editor", .rect = {0, 0, 10, 10}}, true},
      {"hidden", {.handle = 1, .title = u"Editor", .rect = {0, 0, 10, 10}, .visible = false}, false},
      {"empty title", {.handle = 1, .title = u"", .rect = {0, 0, 10, 10}}, false},
      {"blank title", {.handle = 1, .title = u"  \t ", .rect = {0, 0, 10, 10}}, false},
      {"Unicode blanks", {.handle = 1, .title = u"\u3000\u00A0\u2009", .rect = {0, 0, 10, 10}}, false},
      {"no width", {.handle = 1, .title = u"Editor", .rect = {5, 0, 5, 10}}, false},
      {"no height", {.handle = 1, .title = u"Editor", .rect = {0, 5, 10, 5}}, false},
      {"inverted", {.handle = 1, .title = u"Editor", .rect = {10, 10, 0, 0}}, false},
      {"one pixel", {.handle = 1, .title = u"Editor", .rect = {0, 0, 1, 1}}, true},
      {"negative origin", {.handle = 1, .title = u"Editor", .rect = {-50, -20, 100, 100}}, true},
      {"entirely off screen", {.handle = 1, .title = u"Editor", .rect = {-500, -500, -400, -450}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state().windows = {c.window};
    const auto entries = enumerate_windows(windowing());
    ASSERT_TRUE(entries);
    const std::vector<WindowEntry> expected =
        c.listed ? std::vector{WindowEntry{c.window.rect, 1, 0}} : std::vector<WindowEntry>{};
    EXPECT_EQ(*entries, expected);
  }
}

TEST_F(WindowEnumerationTest, KeepsSystemOrderAndSkipsChildWindows) {
  add_window(30, u"Third", {0, 0, 10, 10}, 300);
  add_window(10, u"First", {-5, -5, 5, 5}, 100);
  state().windows.push_back(
      sim::SimWindow{.handle = 11, .parent = 10, .title = u"Child", .rect = {0, 0, 5, 5}});
  add_window(20, u"Second", {1, 2, 3, 4}, 0);
  const auto entries = enumerate_windows(windowing());
  ASSERT_TRUE(entries);
  EXPECT_EQ(*entries, (std::vector<WindowEntry>{
                          {{0, 0, 10, 10}, 30, 300}, {{-5, -5, 5, 5}, 10, 100}, {{1, 2, 3, 4}, 20, 0}}));
}

TEST_F(WindowEnumerationTest, SkipsAWindowThatVanishesBeforeItsTitleIsRead) {
  add_window(1, u"Gone");
  add_window(2, u"Stays");
  state().vanishing_window = sim::SimVanishingWindow{1, 0};
  const auto entries = enumerate_windows(windowing());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().handle, 2);
}

TEST_F(WindowEnumerationTest, FailureIsTheSystemErrorText) {
  add_window(1, u"Editor");
  state().enumerate_windows_error = OsError{5, false, "Access is denied.\r\n"};
  EXPECT_EQ(enumerate_windows(windowing()), std::unexpected("Access is denied. (0x80070005)"));
  EXPECT_EQ(list_windows(windowing()), std::unexpected("Access is denied. (0x80070005)"));
  EXPECT_EQ(find_window(windowing(), "1", std::nullopt), std::unexpected("Access is denied. (0x80070005)"));

  state().enumerate_windows_error = OsError{1400, false, ""};
  EXPECT_EQ(enumerate_windows(windowing()), std::unexpected("0x80070578"));
}

TEST(HandleIdTest, IsTheSignedDecimalValue) {
  EXPECT_EQ(handle_id(0), "0");
  EXPECT_EQ(handle_id(65552), "65552");
  EXPECT_EQ(handle_id(-1), "-1");
  EXPECT_EQ(handle_id(-4294967296), "-4294967296");
  EXPECT_EQ(handle_id(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(handle_id(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

class WindowTextTest : public DesktopTest {};

TEST_F(WindowTextTest, TitlesAreDecodedAndTrimmed) {
  struct Case {
    std::u16string title;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {u"Editor", "Editor"},
      {u"  Report - Viewer \r\n", "Report - Viewer"},
      {u"\u3000Wide\u2028", "Wide"},
      {u"Caf\u00E9 \U0001F600", "Caf\u00E9 \U0001F600"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", "a\uFFFDb"},
      {std::u16string(1, char16_t(0xDC00)), "\uFFFD"},
      {u" \t ", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    state().windows = {sim::SimWindow{.handle = 1, .title = c.title, .class_name = c.title}};
    EXPECT_EQ(read_window_title(windowing(), 1), c.expected);
    EXPECT_EQ(read_class_name(windowing(), 1), c.expected);
  }
  EXPECT_EQ(read_window_title(windowing(), 2), std::nullopt);
  EXPECT_EQ(read_class_name(windowing(), 2), std::nullopt);
}

TEST_F(WindowTextTest, ClassNamesAreReadIntoAFixedBuffer) {
  state().windows = {sim::SimWindow{.handle = 1, .class_name = std::u16string(300, u'c')}};
  EXPECT_EQ(read_class_name(windowing(), 1), std::string(255, 'c'));
}

TEST(RectJsonTest, KeepsEdgesAndNeverReportsANegativeExtent) {
  EXPECT_EQ(rect_json({-50, -20, 100, 100}).dump(),
            R"({"bottom":100,"height":120,"left":-50,"right":100,"top":-20,"width":150})");
  EXPECT_EQ(rect_json({10, 10, 0, 5}).dump(),
            R"({"bottom":5,"height":0,"left":10,"right":0,"top":10,"width":0})");
  const auto extreme =
      rect_json({std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 0});
  EXPECT_EQ(extreme["width"], 4294967295LL);
}

class ListWindowsTest : public DesktopTest {};

TEST_F(ListWindowsTest, RecordsEveryListedWindowWithTheForegroundFlag) {
  state().windows = {
      sim::SimWindow{.handle = -42,
                     .title = u" Notes ",
                     .class_name = u"SimEditor",
                     .rect = {-8, -8, 100, 50},
                     .process_id = 4100},
      sim::SimWindow{.handle = 7, .title = u"Browser", .class_name = u"  ", .rect = {0, 0, 10, 20}},
      sim::SimWindow{.handle = 9, .title = u"Hidden", .rect = {0, 0, 10, 20}, .visible = false},
  };
  state().foreground = 7;
  EXPECT_EQ(
      list_windows(windowing())->dump(),
      R"({"inputDesktop":null,"sessionLocked":null,"windows":[)"
      R"({"bounds":{"bottom":50,"height":58,"left":-8,"right":100,"top":-8,"width":108},)"
      R"("className":"SimEditor","id":"-42","isForeground":false,"processId":4100,"processName":null,)"
      R"("title":"Notes"},)"
      R"({"bounds":{"bottom":20,"height":20,"left":0,"right":10,"top":0,"width":10},)"
      R"("className":null,"id":"7","isForeground":true,"processId":0,"processName":null,"title":"Browser"}]})");
}

TEST_F(ListWindowsTest, EmptyDesktopListsNothing) {
  EXPECT_EQ(list_windows(windowing())->dump(), R"({"inputDesktop":null,"sessionLocked":null,"windows":[]})");
}

TEST_F(ListWindowsTest, AWindowGoneAfterEnumerationKeepsItsEntryButLosesItsTexts) {
  state().windows = {
      sim::SimWindow{.handle = 1, .title = u"Closing", .class_name = u"C", .rect = {0, 0, 4, 4}}};
  state().foreground = 1;
  state().vanishing_window = sim::SimVanishingWindow{1, 1};
  EXPECT_EQ(
      list_windows(windowing())->dump(),
      R"({"inputDesktop":null,"sessionLocked":null,"windows":[)"
      R"({"bounds":{"bottom":4,"height":4,"left":0,"right":4,"top":0,"width":4},)"
      R"("className":null,"id":"1","isForeground":true,"processId":0,"processName":null,"title":null}]})");
}

TEST_F(ListWindowsTest, TheForegroundIsReadOnceBeforeTheEnumeration) {
  add_window(1, u"One");
  add_window(2, u"Two");
  state().foreground = 1;
  state().calls.emplace();
  // As the enumeration starts, Two takes the foreground and a new window opens on top.
  state().scripted_changes.push_back(
      {sim::SimWindowsCall::enum_windows, [](sim::SimWindowsState& s) {
         s.foreground = 2;
         s.windows.insert(s.windows.begin(),
                          sim::SimWindow{.handle = 3, .title = u"Three", .rect = {0, 0, 10, 10}});
       }});
  const auto listed = list_windows(windowing()).value()["windows"];
  std::vector<std::pair<std::string, bool>> flags;
  for (const auto& record : listed) flags.emplace_back(record["id"], record["isForeground"]);
  EXPECT_EQ(flags, (std::vector<std::pair<std::string, bool>>{{"3", false}, {"1", true}, {"2", false}}));
  EXPECT_EQ(state().calls,
            (std::vector{sim::SimWindowsCall::get_foreground_window, sim::SimWindowsCall::enum_windows}));
}

class FindWindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    add_window(101, u"Notes - Editor");
    add_window(-202, u"Report.TXT - Viewer");
    add_window(303, u"\u00C4rger notes");
    add_window(404, u"   ");
    state().windows.push_back(sim::SimWindow{.handle = 505, .title = u"Hidden notes", .visible = false});
  }
};

TEST_F(FindWindowTest, ResolvesIdThenTitleThenForeground) {
  struct Case {
    std::optional<std::string> window_id;
    std::optional<std::string> title_query;
    os::WindowHandle foreground;
    std::optional<os::WindowHandle> expected;
  };
  const std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {"101", none, 0, 101},        {" \t101\n", none, 0, 101},       {"\u3000101", none, 0, 101},
      {"-202", none, 0, -202},      {"0101", none, 0, none},          {"+101", none, 0, none},
      {"101.0", none, 0, none},     {"999", "Notes", 0, none},        {"404", none, 0, none},
      {"505", none, 0, none},       {"   ", "viewer", 0, -202},       {"", "viewer", 0, -202},
      {none, "NOTES", 0, 101},      {none, "  report.txt ", 0, -202}, {none, "- V", 0, -202},
      {none, "\u00C4rger", 0, 303}, {none, "\u00E4rger", 0, none},    {none, "hidden", 0, none},
      {none, "absent", 303, none},  {none, none, 303, 303},           {none, " ", -202, -202},
      {none, none, 505, 101},       {none, none, 404, 101},           {none, none, 0, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window_id.value_or("(none)") + " / " + c.title_query.value_or("(none)"));
    state().foreground = c.foreground;
    const auto found = find_window(windowing(), c.window_id, c.title_query);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->transform([](const WindowEntry& e) { return e.handle; }), c.expected);
  }
}

TEST_F(FindWindowTest, ReturnsTheEntryOfTheFreshEnumeration) {
  const auto found = find_window(windowing(), "303", std::nullopt);
  ASSERT_TRUE(found && *found);
  EXPECT_EQ(**found, (WindowEntry{{0, 0, 100, 100}, 303, 7}));
}

TEST_F(FindWindowTest, FindsNothingOnAnEmptyDesktop) {
  state().windows.clear();
  EXPECT_FALSE(find_window(windowing(), std::nullopt, std::nullopt).value());
}

}  // namespace
}  // namespace sh

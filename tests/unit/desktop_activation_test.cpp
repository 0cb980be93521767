#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/session_state.h"
#include "desktop/window_activation.h"
#include "desktop_fixture.h"

namespace sh {
namespace {

constexpr std::int32_t kRestore = 9;

class SessionStateTest : public testing::DesktopTest {};

TEST_F(SessionStateTest, ReportsTheForegroundWindow) {
  add_window(-77, u"  Report - Viewer ");
  add_window(5, u" ");
  state().windows.push_back(sim::SimWindow{.handle = 6, .title = u"Tray", .visible = false});
  struct Case {
    os::WindowHandle foreground;
    std::string body;
  };
  const Case cases[] = {
      {0, R"({"foregroundTitle":null,"foregroundWindowId":null,"inputDesktop":null,"sessionLocked":null})"},
      {-77,
       R"({"foregroundTitle":"Report - Viewer","foregroundWindowId":"-77","inputDesktop":null,"sessionLocked":null})"},
      {5, R"({"foregroundTitle":null,"foregroundWindowId":"5","inputDesktop":null,"sessionLocked":null})"},
      {6, R"({"foregroundTitle":"Tray","foregroundWindowId":"6","inputDesktop":null,"sessionLocked":null})"},
  };
  for (const Case& c : cases) {
    state().foreground = c.foreground;
    EXPECT_EQ(session_state(windowing()).dump(), c.body);
  }
}

class ActivateWindowTest : public testing::DesktopTest {
 protected:
  void SetUp() override { reset_desktop(); }

  void reset_desktop() {
    state() = sim::SimWindowsState{};
    add_window(1, u"Notes - Editor", {0, 0, 10, 10}, 100);
    add_window(2, u"Report - Viewer", {0, 0, 10, 10}, 200);
    add_window(3, u"Second notes", {0, 0, 10, 10}, 300);
    state().foreground = 1;
  }

  std::vector<os::WindowHandle> z_order() {
    std::vector<os::WindowHandle> handles;
    for (const sim::SimWindow& window : state().windows) handles.push_back(window.handle);
    return handles;
  }
};

TEST_F(ActivateWindowTest, RestoresThenBringsTheWindowToTheForeground) {
  const auto reply = activate_window(windowing(), std::nullopt, "viewer");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->dump(), R"({"ok":true,"processId":200,"windowId":"2"})");
  EXPECT_EQ(state().show_calls, (std::vector<sim::SimShowCall>{{2, kRestore}}));
  EXPECT_EQ(state().foreground, 2);
  EXPECT_EQ(z_order(), (std::vector<os::WindowHandle>{2, 1, 3}));
}

TEST_F(ActivateWindowTest, ARefusedForegroundChangeIsStillASuccessfulReply) {
  state().set_foreground_refuses = true;
  const auto reply = activate_window(windowing(), "3", std::nullopt);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->dump(), R"({"ok":false,"processId":300,"windowId":"3"})");
  EXPECT_EQ(state().show_calls, (std::vector<sim::SimShowCall>{{3, kRestore}}));
  EXPECT_EQ(state().foreground, 1);
  EXPECT_EQ(z_order(), (std::vector<os::WindowHandle>{1, 2, 3}));
}

TEST_F(ActivateWindowTest, ChoosesLikeTheWindowLookup) {
  struct Case {
    std::optional<std::string> window_id;
    std::optional<std::string> title_query;
    os::WindowHandle foreground;
    std::string chosen;
  };
  const Case cases[] = {
      {std::nullopt, "NOTES", 3, "1"},  // the first of two matches in enumeration order
      {" 2 ", "notes", 3, "2"},
      {std::nullopt, std::nullopt, 3, "3"},
      {std::nullopt, std::nullopt, 0, "1"},
  };
  for (const Case& c : cases) {
    reset_desktop();
    state().foreground = c.foreground;
    EXPECT_EQ(activate_window(windowing(), c.window_id, c.title_query).value()["windowId"], c.chosen);
  }
}

TEST_F(ActivateWindowTest, AnUnknownWindowIsNotFoundAndNothingIsTouched) {
  state().windows.push_back(sim::SimWindow{.handle = 9, .title = u"Hidden", .visible = false});
  const std::optional<std::string> ids[] = {"9", "4", "01", "+1"};
  for (const auto& id : ids) {
    EXPECT_EQ(activate_window(windowing(), id, "Notes"), std::unexpected("Window not found"));
  }
  EXPECT_EQ(activate_window(windowing(), std::nullopt, "absent"), std::unexpected("Window not found"));
  EXPECT_TRUE(state().show_calls.empty());
  EXPECT_EQ(state().foreground, 1);

  state().windows.clear();
  EXPECT_EQ(activate_window(windowing(), std::nullopt, std::nullopt), std::unexpected("Window not found"));
}

// The desktop changes while the request runs, just before one of its calls: each step acts on
// what its own read finds, and the foreground is read once, after the enumeration.
TEST_F(ActivateWindowTest, ActsOnTheDesktopAsEachReadFindsIt) {
  using Call = sim::SimWindowsCall;
  const auto close = [](os::WindowHandle handle) {
    return [handle](sim::SimWindowsState& s) {
      std::erase_if(s.windows, [handle](const sim::SimWindow& w) { return w.handle == handle; });
    };
  };
  const auto foreground = [](os::WindowHandle handle) {
    return [handle](sim::SimWindowsState& s) { s.foreground = handle; };
  };
  const auto open_in_foreground = [](sim::SimWindowsState& s) {
    s.windows.insert(s.windows.begin(), sim::SimWindow{.handle = 4, .title = u"New", .rect = {0, 0, 10, 10}});
    s.foreground = 4;
  };
  struct Case {
    const char* what;
    std::optional<std::string> window_id;
    sim::SimWindowsChange change;
    std::string reply;
    os::WindowHandle foreground_after;
  };
  const Case cases[] = {
      {"the foreground moves as the enumeration starts",
       std::nullopt,
       {Call::enum_windows, foreground(3)},
       R"({"ok":true,"processId":300,"windowId":"3"})",
       3},
      {"a window opened after the enumeration takes the foreground: not listed, so the first listed is "
       "chosen",
       std::nullopt,
       {Call::get_foreground_window, open_in_foreground},
       R"({"ok":true,"processId":100,"windowId":"1"})",
       1},
      {"the window closes before its restore",
       "2",
       {Call::show_window_async, close(2)},
       R"({"ok":false,"processId":0,"windowId":"2"})",
       1},
      {"the window closes before it is brought forward",
       "2",
       {Call::set_foreground_window, close(2)},
       R"({"ok":false,"processId":200,"windowId":"2"})",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_desktop();
    state().calls.emplace();
    state().scripted_changes.push_back(c.change);
    const auto reply = activate_window(windowing(), c.window_id, std::nullopt);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->dump(), c.reply);
    EXPECT_EQ(state().foreground, c.foreground_after);
    EXPECT_TRUE(state().scripted_changes.empty());
    const std::vector<Call> calls =
        c.window_id ? std::vector{Call::enum_windows, Call::show_window_async, Call::set_foreground_window}
                    : std::vector{Call::enum_windows, Call::get_foreground_window, Call::show_window_async,
                                  Call::set_foreground_window};
    EXPECT_EQ(state().calls, calls);
  }
}

TEST_F(ActivateWindowTest, EnumerationFailureIsTheReplyError) {
  state().enumerate_windows_error = OsError{8, false, "Not enough memory resources are available.\r\n"};
  EXPECT_EQ(activate_window(windowing(), "1", std::nullopt),
            std::unexpected("Not enough memory resources are available. (0x80070008)"));
  EXPECT_TRUE(state().show_calls.empty());
}

}  // namespace
}  // namespace sh

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "helper/routes.h"
#include "http/router.h"
#include "support/route_requests.h"
#include "ui/ui_inspection.h"
#include "unit/ui_fixture.h"

namespace sh {
namespace {

using testing::reply_summary;
using InspectionReplyTest = testing::UiTest;

// One scripted situation and the reply it must give, as reply_summary tells it (or the error
// text), with the number of element references that had to be added for a stand-in.
struct InspectionCase {
  const char* what;
  std::function<void(testing::UiSession&)> arrange;
  std::string expected;
  std::uint32_t references_added = 0;
};

// Runs each case on a fresh session; the use of COM and UI Automation must balance whatever
// path answered.
void run_cases(const std::vector<InspectionCase>& cases,
               const std::function<std::string(testing::UiSession&)>& request) {
  for (const InspectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::UiSession session;
    if (c.arrange) c.arrange(session);
    EXPECT_EQ(request(session), c.expected);
    EXPECT_EQ(session.automation().counters.references_added, c.references_added);
    session.expect_automation_balanced();
  }
}

void unavailable(testing::UiSession& t) {
  t.make_automation_unavailable();
}

TEST(FocusedUiTest, BothPathsAndTheirFallbacks) {
  const std::vector<InspectionCase> cases = {
      {"automation", nullptr, "uia focused=101:edit window=100:window children=[] ancestors=[]"},
      {"automation unavailable", unavailable,
       "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"COM refused",
       [](testing::UiSession& t) {
         t.automation().initialize_error = OsError{0x80010106, true, "Cannot change mode"};
       },
       "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"no automation object", [](testing::UiSession& t) { t.automation().create_gives_null = true; },
       "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"no window element: the focused one stands in",
       [](testing::UiSession& t) { t.automation().element_from_handle_fails = true; },
       "uia focused=101:edit window=101:edit children=[] ancestors=[]"},
      {"no foreground window: the focused one stands in",
       [](testing::UiSession& t) { t.windows().foreground = 0; },
       "uia focused=101:edit window=101:edit children=[] ancestors=[]"},
      {"neither element: window handles answer",
       [](testing::UiSession& t) {
         t.automation().element_from_handle_fails = true;
         t.automation().focused = 0;
       },
       "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"no focused element: the window element stands in",
       [](testing::UiSession& t) { t.automation().focused = 0; },
       "uia focused=100:window window=100:window children=[] ancestors=[]", 1},
      {"the active window differs from the foreground window",
       [](testing::UiSession& t) {
         unavailable(t);
         t.windows().active = 102;
         t.windows().focus = 103;
       },
       "win32 focused=103:Document window=102:Window children=[103:Document] ancestors=[100:Pane]"},
      {"no thread information: the foreground window has the focus",
       [](testing::UiSession& t) {
         unavailable(t);
         t.windows().thread_info_fails = true;
       },
       "win32 focused=100:Window window=100:Window children=[101:Pane,102:Pane,103:Pane] ancestors=[]"},
      {"nothing in front at all",
       [](testing::UiSession& t) {
         unavailable(t);
         t.windows().foreground = 0;
         t.windows().thread_info_fails = true;
       },
       "win32 focused=null window=null children=[] ancestors=[]"},
  };
  run_cases(cases, testing::focused_summary);
}

TEST(WindowUiTest, BothPathsAndTheirFallbacks) {
  const std::vector<InspectionCase> cases = {
      {"automation: the desktop focus seen from the browser", nullptr,
       "uia focused=101:edit window=200:window children=[] ancestors=[]"},
      {"automation: no focused element", [](testing::UiSession& t) { t.automation().focused = 0; },
       "uia focused=200:window window=200:window children=[] ancestors=[]", 1},
      {"automation: no window element",
       [](testing::UiSession& t) { t.automation().element_from_handle_fails = true; },
       "win32 focused=200:Window window=200:Window children=[] ancestors=[]"},
      {"window handles: a focus outside the target is not its focus", unavailable,
       "win32 focused=200:Window window=200:Window children=[] ancestors=[]"},
  };
  run_cases(cases, [](testing::UiSession& s) { return testing::window_summary(s, std::nullopt, "BROWSER"); });

  const std::vector<InspectionCase> editor_cases = {
      {"window handles: the focus inside the target", unavailable,
       "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"window handles: the target itself has the focus",
       [](testing::UiSession& t) {
         unavailable(t);
         t.windows().focus = 100;
       },
       "win32 focused=100:Window window=100:Window children=[101:Pane,102:Pane,103:Pane] ancestors=[]"},
      {"window handles: no thread information",
       [](testing::UiSession& t) {
         unavailable(t);
         t.windows().thread_info_fails = true;
       },
       "win32 focused=100:Window window=100:Window children=[101:Pane,102:Pane,103:Pane] ancestors=[]"},
  };
  run_cases(editor_cases, [](testing::UiSession& s) { return testing::window_summary(s, "100"); });
}

TEST(WindowUiTest, TheTargetWindow) {
  const std::vector<InspectionCase> cases = {
      {"a closed window inspects the foreground window", unavailable,
       "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"no match and no foreground window", [](testing::UiSession& t) { t.windows().foreground = 0; },
       "error: Window not found"},
      {"the enumeration fails",
       [](testing::UiSession& t) {
         t.windows().enumerate_windows_error = OsError{5, false, "Access is denied."};
       },
       "error: Access is denied. (0x80070005)"},
  };
  run_cases(cases, [](testing::UiSession& s) { return testing::window_summary(s, "12345"); });
}

TEST(UiAtPointTest, BothPathsAndTheirFallbacks) {
  const std::vector<InspectionCase> over_the_edit = {
      {"automation: the deepest element there", nullptr,
       "uia element=-:Document window=100:window children=[] ancestors=[]"},
      {"automation: no element at the point: the window's stands in",
       [](testing::UiSession& t) { t.automation().element_from_point_fails = true; },
       "uia element=100:window window=100:window children=[] ancestors=[]"},
      {"automation: no window element: the point element stands in",
       [](testing::UiSession& t) { t.automation().element_from_handle_fails = true; },
       "uia element=-:Document window=-:Document children=[] ancestors=[]", 1},
      {"automation: neither element",
       [](testing::UiSession& t) {
         t.automation().element_from_handle_fails = true;
         t.automation().element_from_point_fails = true;
       },
       "win32 element=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
      {"window handles: the child window at the point", unavailable,
       "win32 element=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
       "ancestors=[100:Window]"},
  };
  run_cases(over_the_edit, [](testing::UiSession& s) { return testing::point_summary(s, 100, 100); });

  // The browser shows at (1000, 700), but without a window id the foreground window is the
  // target, and the browser is no child of it.
  const std::vector<InspectionCase> over_the_browser = {
      {"automation", nullptr, "uia element=200:window window=100:window children=[] ancestors=[]"},
      {"window handles", unavailable,
       "win32 element=100:Window window=100:Window children=[101:Pane,102:Pane,103:Pane] ancestors=[]"},
  };
  run_cases(over_the_browser, [](testing::UiSession& s) { return testing::point_summary(s, 1000, 700); });
}

TEST(UiAtPointTest, TheTargetWindow) {
  const std::vector<InspectionCase> cases = {
      {"no match: the top-level window at the point", unavailable,
       "win32 element=103:Document window=100:Window children=[101:Pane,102:Pane,103:Document] "
       "ancestors=[100:Window]"},
  };
  run_cases(cases, [](testing::UiSession& s) { return testing::point_summary(s, 20, 20, "12345"); });

  const std::vector<InspectionCase> nothing_there = {
      {"no match, nothing at the point: the foreground window", unavailable,
       "win32 element=100:Window window=100:Window children=[101:Pane,102:Pane,103:Pane] ancestors=[]"},
      {"no match, nothing at the point, no foreground window",
       [](testing::UiSession& t) { t.windows().foreground = 0; }, "error: Window not found"},
      {"the enumeration fails",
       [](testing::UiSession& t) {
         t.windows().enumerate_windows_error = OsError{5, false, "Access is denied."};
       },
       "error: Access is denied. (0x80070005)"},
  };
  run_cases(nothing_there, [](testing::UiSession& s) { return testing::point_summary(s, -5, -7, "12345"); });
}

TEST_F(InspectionReplyTest, RepliesCarryTheirOwnMembers) {
  const auto members = [](const nlohmann::json& reply) {
    std::vector<std::string> names;
    for (const auto& [name, value] : reply.items()) names.push_back(name);
    return names;
  };
  using Names = std::vector<std::string>;
  const Names focused_members = {"ancestors",    "focusedElement", "foregroundTitle", "foregroundWindowId",
                                 "inputDesktop", "sessionLocked",  "windowChildren",  "windowElement"};
  const Names window_members = {"ancestors",     "focusedElement", "inputDesktop",
                                "sessionLocked", "windowChildren", "windowElement"};
  const Names point_members = {"ancestors", "element", "windowChildren", "windowElement", "x", "y"};
  const auto with_uia = [](Names names) {
    names.push_back("uia");
    std::ranges::sort(names);
    return names;
  };

  os::Windowing& windowing = platform().windowing;
  os::Automation& automation = platform().automation;
  EXPECT_EQ(members(focused_ui(windowing, automation)), with_uia(focused_members));
  EXPECT_EQ(members(*window_ui(windowing, automation, std::nullopt, std::nullopt)), with_uia(window_members));
  const nlohmann::json at_point = *ui_at_point(windowing, automation, -3, 2147483647, "100", std::nullopt);
  EXPECT_EQ(members(at_point), with_uia(point_members));
  EXPECT_EQ(at_point["x"], -3);
  EXPECT_EQ(at_point["y"], 2147483647);
  EXPECT_EQ(at_point["uia"], true);

  make_automation_unavailable();
  const nlohmann::json focused = focused_ui(windowing, automation);
  EXPECT_EQ(members(focused), focused_members);
  EXPECT_EQ(focused["foregroundWindowId"], "100");
  EXPECT_EQ(focused["foregroundTitle"], "Notes - Editor");
  EXPECT_EQ(focused["inputDesktop"], nullptr);
  EXPECT_EQ(members(*window_ui(windowing, automation, std::nullopt, std::nullopt)), window_members);
  EXPECT_EQ(members(*ui_at_point(windowing, automation, -3, 2147483647, "100", std::nullopt)), point_members);
  expect_automation_balanced();
}

TEST_F(InspectionReplyTest, RoutesAnswerThroughTheEnvelope) {
  HelperState state(platform());
  Router router;
  register_routes(router, platform(), state, StatusInfo{});
  const auto reply_json = [&](const HttpRequest& request) {
    return nlohmann::json::parse(router.dispatch(request).body.joined());
  };
  make_automation_unavailable();
  EXPECT_EQ(reply_json(testing::get_request("/focused-ui"))["windowElement"]["name"], "Notes - Editor");
  EXPECT_EQ(
      reply_json(testing::post_request("/window-ui", R"({"titleQuery":"browser"})"))["windowElement"]["name"],
      "Start page - Browser");
  EXPECT_EQ(reply_json(testing::post_request("/ui-at-point", R"({"x":5,"y":-6})"))["y"], -6);
  EXPECT_EQ(router.dispatch(testing::post_request("/ui-at-point", R"({"x":1})")).status, 422u);
  windows().foreground = 0;
  EXPECT_EQ(router.dispatch(testing::post_request("/window-ui", R"({"windowId":"1"})")).body,
            R"({"error":"Window not found","ok":false})");
}

}  // namespace
}  // namespace sh

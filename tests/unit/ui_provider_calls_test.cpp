// What an inspection asks of the providers of other programs: which automation object, with which
// time-outs, how many round trips, and nothing at all of a window the system reports hung.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui_inspection.h"
#include "unit/ui_fixture.h"

namespace sh {
namespace {

using testing::UiSession;

constexpr const char* kEditorByWindowHandles =
    "win32 focused=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
    "ancestors=[100:Window]";
constexpr const char* kBrowserByWindowHandles =
    "win32 focused=200:Window window=200:Window children=[] ancestors=[]";
constexpr const char* kEditorPointByWindowHandles =
    "win32 element=101:Document window=100:Window children=[101:Document,102:Pane,103:Pane] "
    "ancestors=[100:Window]";

std::string browser(UiSession& s) {
  return testing::window_summary(s, std::nullopt, "BROWSER");
}
std::string over_the_edit(UiSession& s) {
  return testing::point_summary(s, 100, 100);
}
// The browser shows there, while the foreground editor is the target.
std::string over_the_browser(UiSession& s) {
  return testing::point_summary(s, 1000, 700);
}

// A request in a scripted situation: its reply, the round trips it made to providers and the
// time it took on the simulated clock.
struct ProviderCase {
  const char* what;
  std::function<void(UiSession&)> arrange;
  std::function<std::string(UiSession&)> request;
  std::string expected;
  std::uint32_t round_trips;
  std::chrono::milliseconds took{0};
};

void run_provider_cases(const std::vector<ProviderCase>& cases) {
  for (const ProviderCase& c : cases) {
    SCOPED_TRACE(c.what);
    UiSession session;
    if (c.arrange) c.arrange(session);
    const os::MonotonicTime start = session.sim_->clock().monotonic_time();
    EXPECT_EQ(c.request(session), c.expected);
    EXPECT_EQ(session.automation().counters.round_trips, c.round_trips);
    EXPECT_EQ(session.sim_->clock().monotonic_time() - start, c.took);
    session.expect_automation_balanced();
  }
}

std::function<void(UiSession&)> responsiveness(os::WindowHandle window, sim::SimResponsiveness state) {
  return [=](UiSession& s) { s.windows().find(window)->responsiveness = state; };
}

TEST(ProviderCallsTest, TheAutomationObjectGivesUpOnAProviderAfterTwoSeconds) {
  struct Case {
    const char* what;
    std::optional<OsError> automation8_error;
    std::vector<os::AutomationClass> created;
    std::optional<std::uint32_t> timeout_ms;
  };
  const OsError not_registered{0x80040154, true, "Class not registered"};
  const Case cases[] = {
      {"CUIAutomation8", std::nullopt, {os::AutomationClass::cui_automation8}, 2000},
      {"without CUIAutomation8: CUIAutomation, which has no time-outs to set",
       not_registered,
       {os::AutomationClass::cui_automation8, os::AutomationClass::cui_automation},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiSession session;
    session.automation().automation8_error = c.automation8_error;
    EXPECT_EQ(testing::focused_summary(session),
              "uia focused=101:edit window=100:window children=[] ancestors=[]");
    EXPECT_EQ(session.automation().created_classes, c.created);
    EXPECT_EQ(session.automation().connection_timeout_ms, c.timeout_ms);
    EXPECT_EQ(session.automation().transaction_timeout_ms, c.timeout_ms);
    session.expect_automation_balanced();
  }
}

// Each look-up fetches its element with everything the record reads: two records, two round
// trips, however many properties they show. A stand-in element (an AddRef) costs none.
TEST(ProviderCallsTest, EachElementRecordCostsOneRoundTrip) {
  run_provider_cases({
      {"focused-ui", nullptr, testing::focused_summary,
       "uia focused=101:edit window=100:window children=[] ancestors=[]", 2},
      {"window-ui", nullptr, browser, "uia focused=101:edit window=200:window children=[] ancestors=[]", 2},
      {"ui-at-point", nullptr, over_the_edit,
       "uia element=-:Document window=100:window children=[] ancestors=[]", 2},
      {"a stand-in for the focused element", [](UiSession& s) { s.automation().focused = 0; },
       testing::focused_summary, "uia focused=100:window window=100:window children=[] ancestors=[]", 2},
  });
}

// A provider that stopped answering only lately is not yet reported hung: its look-up takes the
// two-second time-out, and nothing more is asked in that request.
TEST(ProviderCallsTest, AProviderThatDoesNotAnswerCostsOneTimeOut) {
  using enum sim::SimResponsiveness;
  run_provider_cases({
      {"focused-ui: the foreground window", responsiveness(100, not_responding), testing::focused_summary,
       kEditorByWindowHandles, 1, std::chrono::seconds(2)},
      {"window-ui: the target", responsiveness(200, not_responding), browser, kBrowserByWindowHandles, 1,
       std::chrono::seconds(2)},
      {"window-ui: the focus in the foreground window: the target's element stands in",
       responsiveness(100, not_responding), browser,
       "uia focused=200:window window=200:window children=[] ancestors=[]", 2, std::chrono::seconds(2)},
      {"ui-at-point: the window at the point", responsiveness(100, not_responding), over_the_edit,
       kEditorPointByWindowHandles, 1, std::chrono::seconds(2)},
      {"without CUIAutomation8 the system's default of 20 s applies",
       [](UiSession& s) {
         s.windows().find(100)->responsiveness = not_responding;
         s.automation().automation8_error = OsError{0x80040154, true, "Class not registered"};
       },
       testing::focused_summary, kEditorByWindowHandles, 1, std::chrono::seconds(20)},
  });
}

// UI Automation is not asked about a window that the system reports hung, nor about the
// foreground window or the window at the point whose elements the request would read: the
// window-handle answer comes at once.
TEST(ProviderCallsTest, AWindowReportedHungIsAnsweredFromWindowHandlesAlone) {
  using enum sim::SimResponsiveness;
  run_provider_cases({
      {"focused-ui: the foreground window", responsiveness(100, reported_hung), testing::focused_summary,
       kEditorByWindowHandles, 0},
      {"window-ui: the target", responsiveness(200, reported_hung), browser, kBrowserByWindowHandles, 0},
      {"window-ui: the foreground window, which holds the focus", responsiveness(100, reported_hung), browser,
       kBrowserByWindowHandles, 0},
      {"ui-at-point: the target", responsiveness(100, reported_hung), over_the_edit,
       kEditorPointByWindowHandles, 0},
      {"ui-at-point: the window at the point", responsiveness(200, reported_hung), over_the_browser,
       "win32 element=100:Window window=100:Window children=[101:Pane,102:Pane,103:Pane] ancestors=[]", 0},
      {"a hung window the request does not touch", responsiveness(200, reported_hung),
       testing::focused_summary, "uia focused=101:edit window=100:window children=[] ancestors=[]", 2},
  });
}

}  // namespace
}  // namespace sh

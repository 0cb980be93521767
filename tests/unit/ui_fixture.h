#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "os/platform.h"
#include "os/sim/sim_platform.h"
#include "support/sim_fixture.h"
#include "ui/ui_inspection.h"

namespace sh::testing {

// A small session to inspect:
//   100 "Notes - Editor" (foreground, pid 41) at (0,0)-(800,600)
//     101 Edit (keyboard focus) at (10,40)-(790,590)
//     102 Toolbar at (10,0)-(790,40)
//       103 Button at (10,0)-(50,40)
//   200 "Start page - Browser" (pid 42) at (400,200)-(1800,1000), partly under the editor
// and the UI Automation trees of both windows: elements 1 (window 100), 2 (the Edit, focused),
// 3 (a windowless document inside the Edit) and 10 (window 200).
class UiSession {
 public:
  UiSession() {
    windows().windows = {
        sim::SimWindow{.handle = 100,
                       .title = u"Notes - Editor",
                       .class_name = u"SimEditor",
                       .rect = {0, 0, 800, 600},
                       .process_id = 41},
        sim::SimWindow{.handle = 101,
                       .parent = 100,
                       .class_name = u"Edit",
                       .rect = {10, 40, 790, 590},
                       .process_id = 41},
        sim::SimWindow{.handle = 102,
                       .parent = 100,
                       .class_name = u"Toolbar",
                       .rect = {10, 0, 790, 40},
                       .process_id = 41},
        sim::SimWindow{.handle = 103,
                       .parent = 102,
                       .title = u"Bold",
                       .class_name = u"Button",
                       .rect = {10, 0, 50, 40},
                       .process_id = 41},
        sim::SimWindow{.handle = 200,
                       .title = u"Start page - Browser",
                       .class_name = u"SimBrowser",
                       .rect = {400, 200, 1800, 1000},
                       .process_id = 42},
    };
    windows().foreground = 100;
    windows().focus = 101;
    automation().elements = {
        sim::SimElement{.id = 1,
                        .native_window_handle = 100,
                        .bounding_rectangle = {0, 0, 800, 600},
                        .name = u"Notes - Editor",
                        .class_name = u"SimEditor",
                        .localized_control_type = u"window",
                        .framework_id = u"Win32",
                        .process_id = 41},
        sim::SimElement{.id = 2,
                        .parent = 1,
                        .native_window_handle = 101,
                        .bounding_rectangle = {10, 40, 790, 590},
                        .name = u"Text",
                        .automation_id = u"15",
                        .class_name = u"Edit",
                        .localized_control_type = u"edit",
                        .framework_id = u"Win32",
                        .process_id = 41,
                        .has_keyboard_focus = true},
        sim::SimElement{.id = 3, .parent = 2, .bounding_rectangle = {20, 50, 400, 300}, .process_id = 41},
        sim::SimElement{.id = 10,
                        .native_window_handle = 200,
                        .bounding_rectangle = {400, 200, 1800, 1000},
                        .name = u"Start page - Browser",
                        .localized_control_type = u"window",
                        .framework_id = u"Win32",
                        .process_id = 42},
    };
    automation().focused = 2;
  }

  sim::SimWindowsState& windows() { return sim_->desktop().windows; }
  sim::SimAutomationState& automation() { return sim_->desktop().automation; }
  os::Platform& platform() { return sim_->platform(); }

  // UI Automation unavailable, as under Wine: the class is not registered.
  void make_automation_unavailable() {
    automation().create_error = OsError{0x80040154, true, "Class not registered"};
  }

  // Every element and automation object released, COM uninitialised once per initialisation,
  // nothing out of order.
  void expect_automation_balanced() {
    const sim::SimAutomationCounters& counters = automation().counters;
    EXPECT_EQ(counters.uninitializations, counters.initializations);
    EXPECT_EQ(counters.live_elements, 0);
    EXPECT_EQ(counters.live_automation_objects, 0);
    EXPECT_EQ(automation().apartment_depth, 0u);
    EXPECT_TRUE(automation().misuse.empty()) << ::testing::PrintToString(automation().misuse);
  }

  std::unique_ptr<sim::SimPlatform> sim_ = make_sim_platform();
};

class UiTest : public ::testing::Test, public UiSession {};

// A short account of an inspection reply: which path answered, each element as its native
// handle and control type, and the handles of the two window lists.
inline std::string reply_summary(const nlohmann::json& reply) {
  const auto element = [](const nlohmann::json& record) -> std::string {
    if (record.is_null()) return "null";
    const std::string handle =
        record["nativeWindowHandle"].is_null() ? "-" : record["nativeWindowHandle"].get<std::string>();
    return handle + ":" + record["controlType"].get<std::string>().substr(std::string("ControlType.").size());
  };
  const auto handles = [&](const nlohmann::json& records) {
    std::string text;
    for (const auto& record : records) text += (text.empty() ? "" : ",") + element(record);
    return "[" + text + "]";
  };
  std::string summary = reply.contains("uia") ? "uia" : "win32";
  if (reply.contains("focusedElement")) summary += " focused=" + element(reply["focusedElement"]);
  if (reply.contains("element")) summary += " element=" + element(reply["element"]);
  summary += " window=" + element(reply["windowElement"]);
  summary += " children=" + handles(reply["windowChildren"]);
  summary += " ancestors=" + handles(reply["ancestors"]);
  return summary;
}

// The three inspection requests on a session, as reply_summary tells their replies (or the error
// text).
inline std::string summary_or_error(const JsonReply& reply) {
  return reply ? reply_summary(*reply) : "error: " + reply.error();
}
inline std::string focused_summary(UiSession& s) {
  return reply_summary(focused_ui(s.platform().windowing, s.platform().automation));
}
inline std::string window_summary(UiSession& s, std::optional<std::string> window_id,
                                  std::optional<std::string> title_query = std::nullopt) {
  return summary_or_error(window_ui(s.platform().windowing, s.platform().automation, window_id, title_query));
}
inline std::string point_summary(UiSession& s, std::int32_t x, std::int32_t y,
                                 std::optional<std::string> window_id = std::nullopt) {
  return summary_or_error(
      ui_at_point(s.platform().windowing, s.platform().automation, x, y, window_id, std::nullopt));
}

}  // namespace sh::testing

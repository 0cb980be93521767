#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/automation_session.h"
#include "ui/element_record.h"
#include "unit/ui_fixture.h"

namespace sh {
namespace {

using Property = os::ElementProperty;

class ElementRecordTest : public testing::UiTest {
 protected:
  // The record of one element, read inside a session of its own; reading it costs no round trip
  // to the provider beyond the look-up.
  nlohmann::json record_of(std::uint32_t element_id, os::WindowHandle target, os::WindowHandle focus) {
    auto session = open_automation(platform().automation);
    EXPECT_TRUE(session.has_value());
    automation().focused = element_id;
    OwnedElement element = session->focused_element();
    const std::uint32_t round_trips = automation().counters.round_trips;
    nlohmann::json record = element_record(*element, target, focus);
    EXPECT_EQ(automation().counters.round_trips, round_trips);
    return record;
  }
  sim::SimElement& element(std::uint32_t id) { return *automation().find(id); }
};

const nlohmann::json kEditRecord = nlohmann::json::parse(R"({
  "automationId": "15", "boundingRect": {"bottom": 590, "height": 550, "left": 10, "right": 790, "top": 40, "width": 780},
  "className": "Edit", "controlType": "ControlType.edit", "frameworkId": "Win32", "hasKeyboardFocus": true,
  "isEnabled": true, "isKeyboardFocusable": true, "name": "Text", "nativeWindowHandle": "101", "processId": 41,
  "processName": null, "value": null})");

TEST_F(ElementRecordTest, ARecordReadsWhatTheLookUpFetched) {
  EXPECT_EQ(record_of(2, 100, 101), kEditRecord);
  expect_automation_balanced();
}

TEST_F(ElementRecordTest, APropertyTheProviderCannotGiveLeavesOnlyItsMemberAtTheFallback) {
  struct Case {
    Property property;
    const char* member;
    nlohmann::json fallback;
  };
  const std::vector<Case> cases = {
      {Property::native_window_handle, "nativeWindowHandle", nullptr},
      {Property::bounding_rectangle, "boundingRect", nullptr},
      {Property::name, "name", nullptr},
      {Property::automation_id, "automationId", nullptr},
      {Property::class_name, "className", nullptr},
      // Without a localized type the native handle 101 is the focus window.
      {Property::localized_control_type, "controlType", "ControlType.Document"},
      {Property::framework_id, "frameworkId", "UIA"},
      {Property::process_id, "processId", 0},
      {Property::has_keyboard_focus, "hasKeyboardFocus", false},
      {Property::is_keyboard_focusable, "isKeyboardFocusable", false},
      {Property::is_enabled, "isEnabled", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    element(2).failing_properties = {c.property};
    nlohmann::json expected = kEditRecord;
    expected[c.member] = c.fallback;
    EXPECT_EQ(record_of(2, 100, 101), expected);
  }
  expect_automation_balanced();
}

TEST_F(ElementRecordTest, TextsAreTrimmedAndBlankTextsAreNull) {
  sim::SimElement& edit = element(2);
  edit.name = u"  Text \u00A0";
  edit.automation_id = u" ";
  edit.class_name = u"Ed\xD800it";
  edit.localized_control_type = u"\tedit box\n";
  edit.framework_id = u"   ";
  const nlohmann::json record = record_of(2, 100, 101);
  EXPECT_EQ(record["name"], "Text");
  EXPECT_EQ(record["automationId"], nullptr);
  EXPECT_EQ(record["className"], "Ed\uFFFDit");
  EXPECT_EQ(record["controlType"], "ControlType.edit box");
  EXPECT_EQ(record["frameworkId"], "UIA");
}

// Without a localized control type the element's native handle E decides, compared as plain
// integers with the target W and the focus F.
TEST_F(ElementRecordTest, ControlTypeFromTheNativeHandle) {
  struct Case {
    const char* what;
    os::WindowHandle native;
    bool native_fails;
    os::WindowHandle target;
    os::WindowHandle focus;
    const char* control_type;
  };
  const std::vector<Case> cases = {
      {"E is W", 101, false, 101, 0, "ControlType.Window"},
      {"E is W and F", 101, false, 101, 101, "ControlType.Window"},
      {"E is F", 101, false, 100, 101, "ControlType.Document"},
      {"E is neither", 101, false, 100, 200, "ControlType.Pane"},
      {"no handle, F 0", 0, false, 100, 0, "ControlType.Document"},
      {"no handle, F set", 0, false, 100, 101, "ControlType.Pane"},
      {"handle unreadable, F 0", 101, true, 100, 0, "ControlType.Document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::SimElement& edit = element(2);
    edit.localized_control_type = u" ";
    edit.native_window_handle = c.native;
    edit.failing_properties.clear();
    if (c.native_fails) edit.failing_properties = {Property::native_window_handle};
    EXPECT_EQ(record_of(2, c.target, c.focus)["controlType"], c.control_type);
  }
}

// The record shows the element as its look-up found it, in one consistent state, whatever
// happens to the element afterwards.
TEST_F(ElementRecordTest, AnElementThatChangesOrGoesAfterItsLookUpReadsAsFetched) {
  auto session = open_automation(platform().automation);
  ASSERT_TRUE(session.has_value());
  OwnedElement edit = session->focused_element();
  element(2).name = u"Renamed";
  EXPECT_EQ(element_record(*edit, 100, 101), kEditRecord);
  automation().elements.clear();
  EXPECT_EQ(element_record(*edit, 100, 101), kEditRecord);
}

TEST_F(ElementRecordTest, WindowRecordFromWindowCalls) {
  const auto record = [&](os::WindowHandle window, os::WindowHandle target, os::WindowHandle focus) {
    return window_element_record(platform().windowing, window, target, focus);
  };
  EXPECT_EQ(record(103, 100, 101), nlohmann::json::parse(R"({
    "boundingRect": {"bottom": 40, "height": 40, "left": 10, "right": 50, "top": 0, "width": 40},
    "className": "Button", "controlType": "ControlType.Pane", "frameworkId": "Win32", "hasKeyboardFocus": false,
    "isEnabled": true, "isKeyboardFocusable": true, "name": "Bold", "nativeWindowHandle": "103", "processId": 41,
    "processName": null, "value": null})"));
  EXPECT_EQ(record(0, 100, 101), nullptr);

  struct Case {
    os::WindowHandle window, target, focus;
    const char* control_type;
    bool has_focus;
  };
  for (const Case& c : std::vector<Case>{{100, 100, 101, "ControlType.Window", false},
                                         {101, 100, 101, "ControlType.Document", true},
                                         {101, 101, 101, "ControlType.Window", true},
                                         {102, 100, 101, "ControlType.Pane", false}}) {
    SCOPED_TRACE(c.window);
    const nlohmann::json r = record(c.window, c.target, c.focus);
    EXPECT_EQ(r["controlType"], c.control_type);
    EXPECT_EQ(r["hasKeyboardFocus"], c.has_focus);
  }

  // A window that has gone, or whose rectangle cannot be read.
  const nlohmann::json gone = record(999, 100, 101);
  EXPECT_EQ(gone["name"], nullptr);
  EXPECT_EQ(gone["className"], nullptr);
  EXPECT_EQ(gone["boundingRect"], nullptr);
  EXPECT_EQ(gone["processId"], 0);
  EXPECT_EQ(gone["nativeWindowHandle"], "999");
  EXPECT_EQ(gone["isEnabled"], true);
  windows().find(102)->rect_fails = true;
  EXPECT_EQ(record(102, 100, 101)["boundingRect"], nullptr);
}

}  // namespace
}  // namespace sh

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ui/window_element_lists.h"
#include "unit/ui_fixture.h"

namespace sh {
namespace {

class WindowListsTest : public testing::UiTest {
 protected:
  void add_child(os::WindowHandle handle, os::WindowHandle parent, Rect rect = {0, 0, 10, 10},
                 bool visible = true) {
    windows().windows.push_back(
        sim::SimWindow{.handle = handle, .parent = parent, .rect = rect, .visible = visible});
  }
  std::vector<std::string> child_handles(os::WindowHandle target, os::WindowHandle focus) {
    return handles(child_window_records(platform().windowing, target, focus));
  }
  static std::vector<std::string> handles(const nlohmann::json& records) {
    std::vector<std::string> result;
    for (const auto& record : records) result.push_back(record["nativeWindowHandle"]);
    return result;
  }
};

TEST_F(WindowListsTest, ChildrenInEnumerationOrderWithDescendantsAfterTheirParent) {
  EXPECT_EQ(child_handles(100, 101), (std::vector<std::string>{"101", "102", "103"}));
  EXPECT_EQ(child_handles(102, 101), (std::vector<std::string>{"103"}));
  EXPECT_EQ(child_handles(200, 101), std::vector<std::string>{});
  EXPECT_EQ(child_handles(0, 101), std::vector<std::string>{});
}

TEST_F(WindowListsTest, AtMostTwelveVisibleChildren) {
  windows().windows.push_back(sim::SimWindow{.handle = 300, .title = u"Many", .rect = {0, 0, 500, 500}});
  add_child(301, 300, {0, 0, 10, 10}, false);
  std::vector<std::string> expected;
  for (os::WindowHandle child = 310; child < 323; ++child) {
    add_child(child, 300);
    if (expected.size() < 12) expected.push_back(std::to_string(child));
  }
  const nlohmann::json records = child_window_records(platform().windowing, 300, 0);
  EXPECT_EQ(handles(records), expected);
  EXPECT_EQ(records[0]["controlType"], "ControlType.Pane");
}

TEST_F(WindowListsTest, VisibilityAndRectangleRules) {
  windows().windows.push_back(
      sim::SimWindow{.handle = 300, .title = u"Odd children", .rect = {0, 0, 500, 500}});
  add_child(301, 300, {5, 5, 5, 50});          // zero width: left out
  add_child(302, 300, {5, 5, 50, 5});          // zero height: left out
  add_child(303, 300, {50, 5, 5, 50});         // inverted: left out
  add_child(304, 300, {0, 0, 10, 10}, false);  // hidden: left out
  add_child(305, 304, {0, 0, 10, 10});         // inside a hidden parent: left out
  add_child(306, 300, {0, 0, 1, 1});           // kept
  add_child(307, 300, {0, 0, 0, 0});           // unreadable: kept
  windows().find(307)->rect_fails = true;
  const nlohmann::json records = child_window_records(platform().windowing, 300, 0);
  EXPECT_EQ(handles(records), (std::vector<std::string>{"306", "307"}));
  EXPECT_EQ(records[1]["boundingRect"], nullptr);
}

TEST_F(WindowListsTest, Ancestors) {
  struct Case {
    const char* what;
    os::WindowHandle focus;
    os::WindowHandle target;
    std::vector<std::string> ancestors;
    const char* control_type = "";
  };
  const std::vector<Case> cases = {
      {"no focus", 0, 100, {}},
      {"focus root elsewhere", 103, 200, {"100"}, "ControlType.Pane"},
      {"focus root is the target", 103, 100, {"100"}, "ControlType.Window"},
      {"the target has the focus", 100, 100, {}},
      {"the focus is a top-level window", 200, 100, {"100"}, "ControlType.Window"},
      {"the focus has gone", 999, 100, {"100"}, "ControlType.Window"},
      {"the focus has gone, no target", 999, 0, {}},
      {"the focus is top-level, no target", 200, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const nlohmann::json records = ancestor_records(platform().windowing, c.focus, c.target);
    EXPECT_EQ(handles(records), c.ancestors);
    if (!c.ancestors.empty()) {
      EXPECT_EQ(records[0]["controlType"], c.control_type);
    }
  }
}

}  // namespace
}  // namespace sh

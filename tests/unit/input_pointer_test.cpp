#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "input/pointer_workers.h"
#include "input_fixture.h"

namespace sh::testing {
namespace {

using Events = std::vector<sim::SimEvent>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class PointerTest : public InputTest {};

TEST_F(PointerTest, MovePlacesThePointerAndEchoesThePoint) {
  EXPECT_EQ(body(pointer_move(platform_, {-40, 1200})), R"({"native":true,"ok":true,"x":-40,"y":1200})");
  EXPECT_EQ(log(), Events{placed(-40, 1200)});
}

TEST_F(PointerTest, MoveReportsAFailedFallback) {
  input_state().set_cursor_pos_fails = true;
  desktop().windows.monitors.clear();
  EXPECT_EQ(body(pointer_move(platform_, {1, 2})),
            "error: SetCursorPos failed and virtual screen metrics are unavailable");
}

TEST_F(PointerTest, ClickSendsTheButtonEventsAtThePoint) {
  struct Case {
    std::string_view button;
    bool double_click;
    Events events;
    std::string reply;
  };
  const Case cases[] = {
      {"left",
       false,
       {placed(10, 20), sent(mouse(0x0002)), sent(mouse(0x0004))},
       R"({"button":"left","doubleClick":false,"native":true,"ok":true,"x":10,"y":20})"},
      {"RIGHT",
       false,
       {placed(10, 20), sent(mouse(0x0008)), sent(mouse(0x0010))},
       R"({"button":"right","doubleClick":false,"native":true,"ok":true,"x":10,"y":20})"},
      {" right",
       false,
       {placed(10, 20), sent(mouse(0x0002)), sent(mouse(0x0004))},
       R"({"button":"left","doubleClick":false,"native":true,"ok":true,"x":10,"y":20})"},
      {"middle",
       true,
       {placed(10, 20), sent(mouse(0x0020)), sent(mouse(0x0040)), slept(60), sent(mouse(0x0020)),
        sent(mouse(0x0040))},
       R"({"button":"middle","doubleClick":true,"native":true,"ok":true,"x":10,"y":20})"},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    EXPECT_EQ(body(pointer_click(platform_, {10, 20}, c.button, c.double_click)), c.reply) << c.button;
    EXPECT_EQ(log(), c.events) << c.button;
  }
}

TEST_F(PointerTest, AFailedClickReleasesTheButtonItLeftDownOnce) {
  struct Case {
    std::uint32_t fail_at;
    bool and_all_later;
    bool double_click;
    Events events;
  };
  const Case cases[] = {
      // The press itself was refused: nothing is down.
      {1, false, false, {placed(1, 2), refused(mouse(0x0002))}},
      // The release was refused: it is sent once more.
      {2, false, false, {placed(1, 2), sent(mouse(0x0002)), refused(mouse(0x0004)), sent(mouse(0x0004))}},
      {2, true, false, {placed(1, 2), sent(mouse(0x0002)), refused(mouse(0x0004)), refused(mouse(0x0004))}},
      // The second click's press was refused: the first click stays done, nothing is down.
      {3,
       false,
       true,
       {placed(1, 2), sent(mouse(0x0002)), sent(mouse(0x0004)), slept(60), refused(mouse(0x0002))}},
  };
  for (const Case& c : cases) {
    desktop().input = {};
    fail_input_at(c.fail_at, c.and_all_later);
    EXPECT_EQ(body(pointer_click(platform_, {1, 2}, "left", c.double_click)),
              "error: SendInput sent 0 of 1 events")
        << c.fail_at;
    EXPECT_EQ(log(), c.events) << c.fail_at;
  }
}

TEST_F(PointerTest, ClickSendsNoButtonWhenThePointerCannotBePlaced) {
  input_state().set_cursor_pos_fails = true;
  fail_input_at(1);
  EXPECT_EQ(
      body(pointer_click(platform_, {1, 2}, "left", false)),
      "error: SetCursorPos failed and SendInput absolute move fallback failed: SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), (Events{sim::SimEvent::set_cursor(1, 2, false), refused(mouse(0xC001, 34, 121))}));
}

// The events of a drag: press at the start, each point followed by an 8 ms pause, release.
Events drag_events(std::int32_t start_x, std::int32_t start_y,
                   const std::vector<std::pair<int, int>>& points) {
  Events events{placed(start_x, start_y), sent(mouse(0x0002))};
  for (const auto& [x, y] : points) {
    events.push_back(placed(x, y));
    events.push_back(slept(8));
  }
  events.push_back(sent(mouse(0x0004)));
  return events;
}

TEST_F(PointerTest, DragInterpolatesRoundedPointsBetweenPressAndRelease) {
  struct Case {
    std::int32_t start_x, start_y, end_x, end_y;
    std::optional<std::uint32_t> steps;
    std::vector<std::pair<int, int>> points;
    std::uint32_t reply_steps;
  };
  const Case cases[] = {
      {0,
       0,
       100,
       50,
       std::nullopt,
       {{10, 5}, {20, 10}, {30, 15}, {40, 20}, {50, 25}, {60, 30}, {70, 35}, {80, 40}, {90, 45}, {100, 50}},
       10},
      {7, 8, 300, 400, 0, {{300, 400}}, 1},
      {0, 0, 3, 0, 2, {{2, 0}, {3, 0}}, 2},
      {0, 0, -5, -3, 2, {{-3, -2}, {-5, -3}}, 2},
      {kMin, 0, kMax, 0, 2, {{-1, 0}, {kMax, 0}}, 2},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    const auto reply = pointer_drag(platform_, {c.start_x, c.start_y}, {c.end_x, c.end_y}, "left", c.steps);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ((*reply)["steps"], c.reply_steps);
    EXPECT_EQ(log(), drag_events(c.start_x, c.start_y, c.points)) << c.end_x << "," << c.end_y;
  }
}

TEST_F(PointerTest, DragMakesAtMost64StepsAndRepliesWithTheRequestValues) {
  const auto reply = pointer_drag(platform_, {-10, -20}, {630, 1260}, "Right", 1000);
  EXPECT_EQ(
      body(reply),
      R"({"button":"right","endX":630,"endY":1260,"native":true,"ok":true,"startX":-10,"startY":-20,"steps":64})");
  ASSERT_EQ(log().size(), 2u + 64u * 2u + 1u);
  EXPECT_EQ(log()[1], sent(mouse(0x0008)));
  EXPECT_EQ(log()[2], placed(0, 0));
  EXPECT_EQ(log()[log().size() - 3], placed(630, 1260));
  EXPECT_EQ(log().back(), sent(mouse(0x0010)));
}

TEST_F(PointerTest, AFailedDragReleasesTheButtonOnceAndReturnsTheOriginalError) {
  input_state().set_cursor_pos_fails = true;
  fail_input_at(3);
  EXPECT_EQ(
      body(pointer_drag(platform_, {0, 0}, {1919, 1079}, "left", 4)),
      "error: SetCursorPos failed and SendInput absolute move fallback failed: SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), (Events{sim::SimEvent::set_cursor(0, 0, false), sent(mouse(0xC001, 0, 0)),
                           sent(mouse(0x0002)), sim::SimEvent::set_cursor(480, 270, false),
                           refused(mouse(0xC001, 16392, 16398)), sent(mouse(0x0004))}));
}

TEST_F(PointerTest, ADragWhoseReleaseIsRefusedSendsItOnceMore) {
  fail_input_at(2);
  EXPECT_EQ(body(pointer_drag(platform_, {0, 0}, {5, 5}, "left", 1)), "error: SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), (Events{placed(0, 0), sent(mouse(0x0002)), placed(5, 5), slept(8), refused(mouse(0x0004)),
                           sent(mouse(0x0004))}));
}

TEST_F(PointerTest, ADragWhosePressIsRefusedStopsThere) {
  fail_input_at(1);
  EXPECT_EQ(body(pointer_drag(platform_, {0, 0}, {5, 5}, "left", 1)), "error: SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), (Events{placed(0, 0), refused(mouse(0x0002))}));
}

TEST_F(PointerTest, ScrollSendsOneClampedWheelEvent) {
  struct Case {
    std::optional<std::int32_t> x, y;
    std::int32_t delta;
    Events events;
    std::string reply;
  };
  const Case cases[] = {
      {5,
       6,
       3,
       {placed(5, 6), sent(mouse(0x0800, 0, 0, 360))},
       R"({"deltaY":3,"native":true,"ok":true,"x":5,"y":6})"},
      {5,
       std::nullopt,
       25,
       {sent(mouse(0x0800, 0, 0, 1200))},
       R"({"deltaY":25,"native":true,"ok":true,"x":5,"y":null})"},
      {std::nullopt,
       std::nullopt,
       -3,
       {sent(mouse(0x0800, 0, 0, -360))},
       R"({"deltaY":-3,"native":true,"ok":true,"x":null,"y":null})"},
      {std::nullopt,
       9,
       0,
       {sent(mouse(0x0800, 0, 0, 0))},
       R"({"deltaY":0,"native":true,"ok":true,"x":null,"y":9})"},
      {std::nullopt,
       std::nullopt,
       kMin,
       {sent(mouse(0x0800, 0, 0, -1200))},
       R"({"deltaY":-2147483648,"native":true,"ok":true,"x":null,"y":null})"},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    EXPECT_EQ(body(pointer_scroll(platform_, c.x, c.y, c.delta)), c.reply);
    EXPECT_EQ(log(), c.events) << c.delta;
  }
}

TEST_F(PointerTest, ARefusedWheelEventIsTheError) {
  fail_input_at(1);
  EXPECT_EQ(body(pointer_scroll(platform_, std::nullopt, std::nullopt, 1)),
            "error: SendInput sent 0 of 1 events");
}

}  // namespace
}  // namespace sh::testing

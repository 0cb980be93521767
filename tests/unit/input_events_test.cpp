#include <gtest/gtest.h>

#include "input/cursor_placement.h"
#include "input/held_inputs.h"
#include "input/input_events.h"
#include "input/mouse_button.h"
#include "input_fixture.h"

namespace sh::testing {
namespace {

using Events = std::vector<sim::SimEvent>;

class InputEventsTest : public InputTest {};

TEST_F(InputEventsTest, EachBuilderSendsOneRecordWithExactlyItsFields) {
  ASSERT_TRUE(send_mouse_flags(platform_.input, 0x0002));
  ASSERT_TRUE(send_virtual_key(platform_.input, 0x0D, sim::kUsKeyboardLayout, false));
  ASSERT_TRUE(send_virtual_key(platform_.input, 0x0D, sim::kUsKeyboardLayout, true));
  ASSERT_TRUE(send_unicode_unit(platform_.input, u'\xE9', false));
  ASSERT_TRUE(send_unicode_unit(platform_.input, u'\xE9', true));
  ASSERT_TRUE(send_single_input(platform_.input, wheel_event(-360)));
  ASSERT_TRUE(send_single_input(platform_.input, absolute_move_event(65535, 12)));
  EXPECT_EQ(log(),
            (Events{sent(mouse(0x0002)), sent(key(0x0D, 0)), sent(key(0x0D, 2)), sent(unit(0xE9, 4)),
                    sent(unit(0xE9, 6)), sent(mouse(0x0800, 0, 0, -360)), sent(mouse(0xC001, 65535, 12))}));
}

TEST_F(InputEventsTest, ARefusedEventReportsTheInsertedAndRequestedCounts) {
  fail_input_at(1);
  const auto result = send_virtual_key(platform_.input, 0x41, sim::kUsKeyboardLayout, false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), Events{refused(key(0x41, 0))});
}

TEST(MouseButtonTest, NamesAreFoldedInAsciiOnlyAndAnythingElseIsLeft) {
  struct Case {
    std::string_view text;
    std::string_view name;
    std::uint32_t down;
    std::uint32_t up;
  };
  const Case cases[] = {
      {"left", "left", 0x0002, 0x0004},     {"RIGHT", "right", 0x0008, 0x0010},
      {"Middle", "middle", 0x0020, 0x0040}, {" right", "left", 0x0002, 0x0004},
      {"back", "left", 0x0002, 0x0004},     {"", "left", 0x0002, 0x0004},
  };
  for (const Case& c : cases) {
    const MouseButton button = parse_mouse_button(c.text);
    EXPECT_EQ(button.name, c.name) << c.text;
    EXPECT_EQ(button.down_flag, c.down) << c.text;
    EXPECT_EQ(button.up_flag, c.up) << c.text;
  }
}

TEST_F(InputEventsTest, MoveCursorPlacesThePointerWithSetCursorPos) {
  ASSERT_TRUE(move_cursor(platform_.input, platform_.displays, {-5, 2000}));
  EXPECT_EQ(log(), Events{placed(-5, 2000)});
  EXPECT_EQ(input_state().cursor_x, -5);
  EXPECT_EQ(input_state().cursor_y, 2000);
}

TEST_F(InputEventsTest, MoveCursorFallsBackToANormalisedAbsoluteMove) {
  input_state().set_cursor_pos_fails = true;
  struct Case {
    std::int32_t x, y, dx, dy;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {1919, 1079, 65535, 65535},       {-50, 2000, 0, 65535}, {960, 540, 32784, 32797},
      {5000, -7, 65535, 0}, {INT32_MIN, INT32_MAX, 0, 65535},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    ASSERT_TRUE(move_cursor(platform_.input, platform_.displays, {c.x, c.y}));
    EXPECT_EQ(log(), (Events{sim::SimEvent::set_cursor(c.x, c.y, false), sent(mouse(0xC001, c.dx, c.dy))}))
        << c.x << "," << c.y;
  }
}

TEST_F(InputEventsTest, TheFallbackNormalisesAgainstAVirtualScreenWithANegativeOrigin) {
  input_state().set_cursor_pos_fails = true;
  sim::SimMonitor left;
  left.handle = 2;
  left.monitor = {-1280, -200, 0, 824};
  left.work = left.monitor;
  desktop().windows.monitors.push_back(left);
  // Virtual screen (-1280,-200) 3200 x 1280.
  ASSERT_TRUE(move_cursor(platform_.input, platform_.displays, {-1280, 1079}));
  ASSERT_TRUE(move_cursor(platform_.input, platform_.displays, {1919, -200}));
  EXPECT_EQ(log()[1], sent(mouse(0xC001, 0, 65535)));
  EXPECT_EQ(log()[3], sent(mouse(0xC001, 65535, 0)));
}

TEST_F(InputEventsTest, TheFallbackNeedsAVirtualScreenOfAtLeastTwoPixelsEachWay) {
  input_state().set_cursor_pos_fails = true;
  for (const Rect screen : {Rect{0, 0, 1, 1080}, Rect{0, 0, 1920, 1}}) {
    desktop().input.log.clear();
    desktop().windows.monitors.front().monitor = screen;
    const auto result = move_cursor(platform_.input, platform_.displays, {0, 0});
    ASSERT_FALSE(result) << screen.right << "x" << screen.bottom;
    EXPECT_EQ(result.error(), "SetCursorPos failed and virtual screen metrics are unavailable");
    EXPECT_EQ(log(), Events{sim::SimEvent::set_cursor(0, 0, false)});
  }
}

TEST(SimInputLogTest, KeepsABoundedWindowOfTheLatestEvents) {
  sim::SimInputState state;
  constexpr std::int32_t kEvents = 100'000;
  for (std::int32_t i = 0; i < kEvents; ++i) state.record(sim::SimEvent::set_cursor(i, 0, true));
  EXPECT_GE(state.log.size(), sim::SimInputState::kLogWindow);
  EXPECT_LE(state.log.size(), 2 * sim::SimInputState::kLogWindow);
  const auto oldest = kEvents - static_cast<std::int32_t>(state.log.size());
  EXPECT_EQ(state.log.front(), sim::SimEvent::set_cursor(oldest, 0, true));
  EXPECT_EQ(state.log.back(), sim::SimEvent::set_cursor(kEvents - 1, 0, true));
}

TEST_F(InputEventsTest, ARefusedFallbackMoveNamesBothFailures) {
  input_state().set_cursor_pos_fails = true;
  fail_input_at(1);
  const auto result = move_cursor(platform_.input, platform_.displays, {10, 10});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(),
            "SetCursorPos failed and SendInput absolute move fallback failed: SendInput sent 0 of 1 events");
}

TEST_F(InputEventsTest, HeldInputsReleaseWhatIsStillDownLastPressedFirst) {
  {
    HeldInputs held(platform_.input);
    ASSERT_TRUE(held.key_down(0x11, sim::kUsKeyboardLayout));
    ASSERT_TRUE(held.button_down(parse_mouse_button("right")));
    ASSERT_TRUE(held.key_down(0x10, sim::kUsKeyboardLayout));
    ASSERT_TRUE(held.key_up(0x10, sim::kUsKeyboardLayout));
  }
  EXPECT_EQ(log(), (Events{sent(key(0x11, 0)), sent(mouse(0x0008)), sent(key(0x10, 0)), sent(key(0x10, 2)),
                           sent(mouse(0x0010)), sent(key(0x11, 2))}));
}

TEST_F(InputEventsTest, HeldInputsRetryAFailedReleaseOnceAndNeverReleaseARefusedPress) {
  fail_input_at(2);
  {
    HeldInputs held(platform_.input);
    ASSERT_TRUE(held.key_down(0x11, sim::kUsKeyboardLayout));
    ASSERT_FALSE(held.key_down(0x10, sim::kUsKeyboardLayout));
  }
  fail_input_at(5);
  {
    HeldInputs held(platform_.input);
    ASSERT_TRUE(held.key_down(0x41, sim::kUsKeyboardLayout));
    ASSERT_FALSE(held.key_up(0x41, sim::kUsKeyboardLayout));
  }
  EXPECT_EQ(log(), (Events{sent(key(0x11, 0)), refused(key(0x10, 0)), sent(key(0x11, 2)), sent(key(0x41, 0)),
                           refused(key(0x41, 2)), sent(key(0x41, 2))}));
}

}  // namespace
}  // namespace sh::testing

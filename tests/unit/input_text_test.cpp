#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "input/clipboard_paste.h"
#include "input/text_entry.h"
#include "input_fixture.h"

namespace sh::testing {
namespace {

using Events = std::vector<sim::SimEvent>;
using Kind = sim::SimEvent::Kind;

sim::SimEvent opened(bool succeeded = true) {
  return sim::SimEvent::clipboard(Kind::clipboard_open, {}, succeeded);
}
sim::SimEvent closed() {
  return sim::SimEvent::clipboard(Kind::clipboard_close);
}
sim::SimEvent read(std::u16string text, bool succeeded = true) {
  return sim::SimEvent::clipboard(Kind::clipboard_read, std::move(text), succeeded);
}
sim::SimEvent wrote(std::u16string text, bool succeeded = true) {
  return sim::SimEvent::clipboard(Kind::clipboard_write, std::move(text), succeeded);
}

Events snapshot(std::optional<std::u16string> saved) {
  return {opened(), saved ? read(*saved) : read(u"", false), closed()};
}
Events stage_and_paste(const std::u16string& text) {
  return {opened(),           wrote(text),        closed(),           slept(30), sent(key(0x11, 0)),
          sent(key(0x56, 0)), sent(key(0x56, 2)), sent(key(0x11, 2)), slept(30)};
}
Events restore(const std::u16string& saved) {
  return {opened(), wrote(saved), closed()};
}

class TextTest : public InputTest {};

TEST_F(TextTest, TextIsTypedAsUnicodeUnitsDownThenUp) {
  struct Case {
    std::string text;
    Events events;
    std::string reply;
  };
  const Case cases[] = {
      {"Hi", concat({typed(u'H'), typed(u'i')}),
       R"({"length":2,"method":"unicode_input","native":true,"ok":true})"},
      {"a\xF0\x9F\x98\x80", concat({typed(u'a'), typed(u'\xD83D'), typed(u'\xDE00')}),
       R"({"length":2,"method":"unicode_input","native":true,"ok":true})"},
      {"a\n\tb", concat({typed(u'a'), typed(u'\n'), typed(u'\t'), typed(u'b')}),
       R"({"length":4,"method":"unicode_input","native":true,"ok":true})"},
      {"\xC3\xA9\xE4\xB8\xAD", concat({typed(u'\xE9'), typed(u'\x4E2D')}),
       R"({"length":2,"method":"unicode_input","native":true,"ok":true})"},
      {"", {}, R"({"length":0,"method":"unicode_input","native":true,"ok":true})"},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    EXPECT_EQ(body(type_text(platform_, c.text)), c.reply) << c.text;
    EXPECT_EQ(log(), c.events) << c.text;
  }
}

TEST_F(TextTest, ARefusedFirstEventPastesTheWholeTextAndRestoresTheClipboard) {
  input_state().clipboard_text = u"abc";
  fail_input_at(1);
  EXPECT_EQ(body(type_text(platform_, "x\xF0\x9F\x98\x80y")),
            R"({"length":3,"method":"clipboard_paste","native":true,"ok":true})");
  EXPECT_EQ(
      log(),
      concat(
          {{refused(unit(u'x', 4))}, snapshot(u"abc"), stage_and_paste(u"x\xD83D\xDE00y"), restore(u"abc")}));
  EXPECT_EQ(input_state().clipboard_text, u"abc");
  EXPECT_FALSE(input_state().clipboard_open);
}

TEST_F(TextTest, AFailurePartwayPastesOnlyTheCharactersNotYetEntered) {
  struct Case {
    std::uint32_t fail_at;
    Events typed_events;
    std::u16string pasted;
  };
  // "ab😀c": a (events 1-2), b (3-4), 😀 (5-8), c (9-10).
  const Case cases[] = {
      {3, concat({typed(u'a'), {refused(unit(u'b', 4))}}),
       u"b\xD83D\xDE00"
       u"c"},
      {4, concat({typed(u'a'), {sent(unit(u'b', 4)), refused(unit(u'b', 6))}}),
       u"b\xD83D\xDE00"
       u"c"},
      {7, concat({typed(u'a'), typed(u'b'), typed(u'\xD83D'), {refused(unit(u'\xDE00', 4))}}),
       u"\xD83D\xDE00"
       u"c"},
      {10,
       concat({typed(u'a'),
               typed(u'b'),
               typed(u'\xD83D'),
               typed(u'\xDE00'),
               {sent(unit(u'c', 4))},
               {refused(unit(u'c', 6))}}),
       u"c"},
  };
  for (const Case& c : cases) {
    desktop().input = {};
    fail_input_at(c.fail_at);
    EXPECT_EQ(body(type_text(platform_,
                             "ab\xF0\x9F\x98\x80"
                             "c")),
              R"({"length":4,"method":"clipboard_paste","native":true,"ok":true})");
    EXPECT_EQ(log(), concat({c.typed_events, snapshot(std::nullopt), stage_and_paste(c.pasted)}))
        << c.fail_at;
    EXPECT_EQ(input_state().clipboard_text, c.pasted) << c.fail_at;
  }
}

TEST_F(TextTest, AClipboardHoldingOnlyAnImageKeepsThePastedText) {
  input_state().clipboard_has_image = true;
  fail_input_at(1);
  ASSERT_TRUE(type_text(platform_, "hello"));
  EXPECT_EQ(input_state().clipboard_text, u"hello");
  EXPECT_FALSE(input_state().clipboard_has_image);
}

TEST_F(TextTest, OpeningTheClipboardTakesUpToSixAttemptsFiveMillisecondsApart) {
  input_state().clipboard_text = u"old";
  input_state().clipboard_held_attempts = 5;
  fail_input_at(1);
  ASSERT_TRUE(type_text(platform_, "z"));
  const Events held_five_times = {opened(false), slept(5),      opened(false), slept(5),      opened(false),
                                  slept(5),      opened(false), slept(5),      opened(false), slept(5)};
  EXPECT_EQ(log(), concat({{refused(unit(u'z', 4))},
                           held_five_times,
                           snapshot(u"old"),
                           stage_and_paste(u"z"),
                           restore(u"old")}));
}

TEST_F(TextTest, ClipboardFailuresAreReportedWithTheirDescriptions) {
  struct Case {
    std::string name;
    std::uint32_t held_attempts;
    std::optional<std::u16string> clipboard_text;
    std::optional<std::uint32_t> fail_writes_from;
    std::string error;
    std::optional<std::u16string> clipboard_after;
  };
  const Case cases[] = {
      {"held through all six attempts", 6, u"keep", std::nullopt,
       "Failed to snapshot clipboard text before remote paste: The native clipboard is not accessible due to "
       "being "
       "held by another party.",
       u"keep"},
      {"not valid UTF-16", 0, std::u16string(u"a\xD800"), std::nullopt,
       "Failed to snapshot clipboard text before remote paste: The image or the text that was about the be "
       "transferred to/from the clipboard could not be converted to the appropriate format.",
       std::u16string(u"a\xD800")},
      {"staging refused", 0, u"keep", 1,
       "Failed to stage clipboard text for remote paste: Unknown error while interacting with the clipboard: "
       "Could "
       "not place the specified text to the clipboard",
       std::nullopt},
  };
  for (const Case& c : cases) {
    desktop().input = {};
    input_state().clipboard_text = c.clipboard_text;
    input_state().clipboard_held_attempts = c.held_attempts;
    input_state().fail_clipboard_writes_from = c.fail_writes_from;
    fail_input_at(1);
    EXPECT_EQ(body(type_text(platform_, "q")), "error: " + c.error) << c.name;
    EXPECT_EQ(input_state().clipboard_text, c.clipboard_after) << c.name;
    EXPECT_EQ(std::ranges::count(log(), sent(key(0x56, 0))), 0) << c.name << ": no paste chord";
    EXPECT_FALSE(input_state().clipboard_open) << c.name;
  }
}

TEST_F(TextTest, AFailedRestoreIsIgnored) {
  input_state().clipboard_text = u"old";
  input_state().fail_clipboard_writes_from = 2;
  fail_input_at(1);
  EXPECT_EQ(body(type_text(platform_, "q")),
            R"({"length":1,"method":"clipboard_paste","native":true,"ok":true})");
  EXPECT_EQ(log().back(), closed());
  EXPECT_EQ(log()[log().size() - 2], wrote(u"old", false));
}

TEST_F(TextTest, AFailedPasteChordIsReportedAfterTheRestore) {
  input_state().clipboard_text = u"old";
  fail_input_at(1, true);
  EXPECT_EQ(body(type_text(platform_, "q")), "error: SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), concat({{refused(unit(u'q', 4))},
                           snapshot(u"old"),
                           {opened(), wrote(u"q"), closed(), slept(30), refused(key(0x11, 0)), slept(30)},
                           restore(u"old")}));
  EXPECT_EQ(input_state().clipboard_text, u"old");
}

TEST_F(TextTest, PasteTextLeavesTheStagedTextWhenTheClipboardHeldNone) {
  ASSERT_TRUE(paste_text(platform_, "staged"));
  EXPECT_EQ(log(), concat({snapshot(std::nullopt), stage_and_paste(u"staged")}));
  EXPECT_EQ(input_state().clipboard_text, u"staged");
}

}  // namespace
}  // namespace sh::testing

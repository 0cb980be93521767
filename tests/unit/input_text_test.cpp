#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "input/clipboard_paste.h"
#include "input/text_entry.h"
#include "input_fixture.h"
#include "os/sim/sim_clipboard.h"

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
sim::SimEvent staged(std::u16string text, bool succeeded = true) {
  return sim::SimEvent::clipboard(Kind::clipboard_stage, std::move(text), succeeded);
}

Events snapshot(std::optional<std::u16string> saved) {
  return {opened(), saved ? read(*saved) : read(u"", false), closed()};
}
Events stage_and_paste(const std::u16string& text) {
  return {opened(),           staged(text),       closed(),           slept(30),
          sent(key(0x11, 0)), sent(key(0x56, 0)), sent(key(0x56, 2)), sent(key(0x11, 2))};
}
Events restore(const std::u16string& saved) {
  return {opened(), wrote(saved), closed()};
}

class TextTest : public InputTest {
 protected:
  JsonReply type(std::string_view text) { return type_text(platform_, paste_, text); }

  // Waits until the restore thread has ended one more round and waits again: whatever it was to
  // do about what happened so far is done. Each call stands for one round.
  void settle() { ASSERT_TRUE(sim_->clock().await_waits(++restore_rounds_)); }
  // The target application reads the clipboard, as its paste does.
  std::optional<std::u16string> target_reads() { return sim::read_clipboard_as_another_program(desktop()); }
  void advance(std::chrono::milliseconds by) { sim_->clock().advance(by); }
  // Whether the clipboard comes to hold the text, of the helper's own writing, within seconds:
  // for scenes whose threads race on which order of steps leads there.
  bool comes_to_hold(const std::u16string& text) {
    const auto holds = [&] {
      std::lock_guard lock(desktop().mutex);
      return input_state().clipboard_text == text && !input_state().clipboard_private;
    };
    for (int attempt = 0; attempt < 1000 && !holds(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return holds();
  }

  // Pastes "one" over the user's text, then starts pasting "two" on a thread of its own, which
  // waits for "one" to be read; the reply of "two" comes from the future.
  std::future<std::string> paste_one_then_start_two() {
    input_state().clipboard_text = u"user";
    fail_input_at(1);
    EXPECT_TRUE(type("one"));
    settle();
    // "two" takes events 6 on: its first one is refused too.
    fail_input_at(6);
    auto second = std::async(std::launch::async, [this] { return body(type("two")); });
    settle();
    return second;
  }

  std::uint64_t restore_rounds_ = 0;
  ClipboardPaste paste_{platform_.clipboard, platform_.clock};
};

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
    EXPECT_EQ(body(type(c.text)), c.reply) << c.text;
    EXPECT_EQ(log(), c.events) << c.text;
  }
}

// The reply comes once ctrl+v is sent; the target reads the staged text whenever it gets to it,
// and only then does the user's text go back, on the restore thread.
TEST_F(TextTest, ThePastedTextStaysUntilTheTargetHasReadItThenTheClipboardIsRestored) {
  input_state().clipboard_text = u"abc";
  fail_input_at(1);
  EXPECT_EQ(body(type("x\xF0\x9F\x98\x80y")),
            R"({"length":3,"method":"clipboard_paste","native":true,"ok":true})");
  const Events pasted =
      concat({{refused(unit(u'x', 4))}, snapshot(u"abc"), stage_and_paste(u"x\xD83D\xDE00y")});
  settle();
  advance(std::chrono::milliseconds(900));
  EXPECT_EQ(log(), pasted);
  EXPECT_TRUE(input_state().clipboard_text_withheld);
  EXPECT_TRUE(input_state().clipboard_private);

  EXPECT_EQ(target_reads(), u"x\xD83D\xDE00y");
  settle();
  EXPECT_EQ(log(), concat({pasted, restore(u"abc")}));
  EXPECT_EQ(input_state().clipboard_text, u"abc");
  EXPECT_FALSE(input_state().clipboard_private);
  EXPECT_FALSE(input_state().clipboard_open);
}

TEST_F(TextTest, ATextNobodyReadsIsReplacedByTheUsersAfterOneSecond) {
  input_state().clipboard_text = u"abc";
  fail_input_at(1);
  ASSERT_TRUE(type("q"));
  settle();
  const std::size_t pasted = log().size();
  advance(ClipboardPaste::kReadLimit - std::chrono::milliseconds(1));
  EXPECT_EQ(log().size(), pasted);
  advance(std::chrono::milliseconds(1));
  settle();
  EXPECT_EQ(Events(log().begin() + static_cast<std::ptrdiff_t>(pasted), log().end()), restore(u"abc"));
  EXPECT_EQ(input_state().clipboard_text, u"abc");
}

// A second paste must neither make the first ctrl+v paste its text nor save the first paste's
// staged text as the user's: it waits for the first text to be read, and the user's text is what
// goes back in the end.
TEST_F(TextTest, APasteWaitsUntilTheLastPastedTextWasReadAndTheUsersTextComesBackLast) {
  auto second = paste_one_then_start_two();
  EXPECT_EQ(second.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  EXPECT_EQ(target_reads(), u"one");
  EXPECT_EQ(second.get(), R"({"length":3,"method":"clipboard_paste","native":true,"ok":true})");
  EXPECT_EQ(target_reads(), u"two");
  EXPECT_TRUE(comes_to_hold(u"user"));
}

// The first paste's text was read, but its restore cannot open the clipboard yet when the second
// paste comes: the clipboard still holds the helper's text, so the second paste keeps the text
// saved by the first instead of saving the first paste's text as the user's.
TEST_F(TextTest, APasteBeforeTheLastRestoreKeepsTheTextSavedThen) {
  input_state().clipboard_text = u"user";
  fail_input_at(1);
  ASSERT_TRUE(type("one"));
  settle();
  input_state().clipboard_held_attempts = 1;
  EXPECT_EQ(target_reads(), u"one");
  settle();
  fail_input_at(6);
  ASSERT_TRUE(type("two"));
  settle();
  EXPECT_EQ(std::ranges::count(log(), read(u"one")), 0) << "the staged text was not saved";
  EXPECT_EQ(target_reads(), u"two");
  settle();
  EXPECT_EQ(input_state().clipboard_text, u"user");
}

TEST_F(TextTest, APasteAfterAnUnreadOneWaitsOnlyUntilItsLimit) {
  auto second = paste_one_then_start_two();
  advance(ClipboardPaste::kReadLimit);
  EXPECT_EQ(second.get(), R"({"length":3,"method":"clipboard_paste","native":true,"ok":true})");
  EXPECT_EQ(target_reads(), u"two");
  EXPECT_TRUE(comes_to_hold(u"user"));
}

TEST_F(TextTest, WhatAnotherProgramCopiesMeanwhileIsLeftAlone) {
  input_state().clipboard_text = u"old";
  fail_input_at(1);
  ASSERT_TRUE(type("q"));
  settle();
  sim::copy_to_clipboard_as_another_program(desktop(), u"copied meanwhile");
  advance(ClipboardPaste::kReadLimit);
  settle();
  EXPECT_EQ(input_state().clipboard_text, u"copied meanwhile");
  EXPECT_EQ(std::ranges::count(log(), wrote(u"old")), 0);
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
    EXPECT_EQ(body(type("ab\xF0\x9F\x98\x80"
                        "c")),
              R"({"length":4,"method":"clipboard_paste","native":true,"ok":true})");
    EXPECT_EQ(log(), concat({c.typed_events, snapshot(std::nullopt), stage_and_paste(c.pasted)}))
        << c.fail_at;
    settle();
    EXPECT_EQ(target_reads(), c.pasted) << c.fail_at;
    settle();
  }
}

// A clipboard that held no text (here an image, which the staging drops) keeps the pasted text,
// still held back for a reader that comes late.
TEST_F(TextTest, AClipboardWithoutTextKeepsThePastedOne) {
  input_state().clipboard_has_image = true;
  fail_input_at(1);
  ASSERT_TRUE(type("hello"));
  settle();
  advance(ClipboardPaste::kReadLimit);
  settle();
  EXPECT_FALSE(input_state().clipboard_has_image);
  EXPECT_EQ(std::ranges::count(log(), Kind::clipboard_write, &sim::SimEvent::kind), 0);
  EXPECT_EQ(target_reads(), u"hello");
}

TEST_F(TextTest, OpeningTheClipboardTakesUpToSixAttemptsFiveMillisecondsApart) {
  input_state().clipboard_text = u"old";
  input_state().clipboard_held_attempts = 5;
  fail_input_at(1);
  ASSERT_TRUE(type("z"));
  const Events held_five_times = {opened(false), slept(5),      opened(false), slept(5),      opened(false),
                                  slept(5),      opened(false), slept(5),      opened(false), slept(5)};
  EXPECT_EQ(log(),
            concat({{refused(unit(u'z', 4))}, held_five_times, snapshot(u"old"), stage_and_paste(u"z")}));
}

// The target may still hold the clipboard open right after reading: the restore tries again
// every 10 ms.
TEST_F(TextTest, ARestoreWaitsForTheClipboardToBeReleased) {
  input_state().clipboard_text = u"old";
  fail_input_at(1);
  ASSERT_TRUE(type("z"));
  settle();
  const std::size_t pasted = log().size();
  input_state().clipboard_held_attempts = 2;
  target_reads();
  settle();
  advance(std::chrono::milliseconds(10));
  settle();
  advance(std::chrono::milliseconds(10));
  settle();
  EXPECT_EQ(Events(log().begin() + static_cast<std::ptrdiff_t>(pasted), log().end()),
            concat({{opened(false), opened(false)}, restore(u"old")}));
}

TEST_F(TextTest, ASnapshotFailureIsReportedWithItsDescriptionAndChangesNothing) {
  struct Case {
    std::string name;
    std::uint32_t held_attempts;
    std::u16string clipboard_text;
    std::string error;
  };
  const Case cases[] = {
      {"held through all six attempts", 6, u"keep",
       "Failed to snapshot clipboard text before remote paste: The native clipboard is not accessible due to "
       "being held by another party."},
      {"not valid UTF-16", 0, std::u16string(u"a\xD800"),
       "Failed to snapshot clipboard text before remote paste: The image or the text that was about the be "
       "transferred to/from the clipboard could not be converted to the appropriate format."},
  };
  for (const Case& c : cases) {
    desktop().input = {};
    input_state().clipboard_text = c.clipboard_text;
    input_state().clipboard_held_attempts = c.held_attempts;
    fail_input_at(1);
    EXPECT_EQ(body(type("q")), "error: " + c.error) << c.name;
    EXPECT_EQ(input_state().clipboard_text, c.clipboard_text) << c.name;
    EXPECT_EQ(std::ranges::count(log(), Kind::clipboard_stage, &sim::SimEvent::kind), 0) << c.name;
    EXPECT_FALSE(input_state().clipboard_open) << c.name;
  }
}

// The refused staging emptied the clipboard: the saved text goes back at once, and no chord is sent.
TEST_F(TextTest, ARefusedStagingIsReportedAndTheClipboardRestored) {
  input_state().clipboard_text = u"keep";
  input_state().failing_clipboard_writes = {1};
  fail_input_at(1);
  EXPECT_EQ(
      body(type("q")),
      "error: Failed to stage clipboard text for remote paste: Unknown error while interacting with the "
      "clipboard: Could not place the specified text to the clipboard");
  settle();
  EXPECT_EQ(log(), concat({{refused(unit(u'q', 4))},
                           snapshot(u"keep"),
                           {opened(), staged(u"q", false), closed()},
                           restore(u"keep")}));
  EXPECT_EQ(input_state().clipboard_text, u"keep");
}

TEST_F(TextTest, AFailedRestoreIsIgnored) {
  input_state().clipboard_text = u"old";
  input_state().failing_clipboard_writes = {2};
  fail_input_at(1);
  EXPECT_EQ(body(type("q")), R"({"length":1,"method":"clipboard_paste","native":true,"ok":true})");
  settle();
  target_reads();
  settle();
  EXPECT_EQ(log().back(), closed());
  EXPECT_EQ(log()[log().size() - 2], wrote(u"old", false));
}

// A chord that did not go in pastes nothing: the user's text goes back without waiting.
TEST_F(TextTest, AFailedPasteChordIsReportedAndTheClipboardRestoredAtOnce) {
  input_state().clipboard_text = u"old";
  fail_input_at(1, true);
  EXPECT_EQ(body(type("q")), "error: SendInput sent 0 of 1 events");
  settle();
  EXPECT_EQ(log(), concat({{refused(unit(u'q', 4))},
                           snapshot(u"old"),
                           {opened(), staged(u"q"), closed(), slept(30), refused(key(0x11, 0))},
                           restore(u"old")}));
  EXPECT_EQ(input_state().clipboard_text, u"old");
}

TEST_F(TextTest, ThePasteChordCarriesTheScanCodesOfTheForegroundWindowsLayout) {
  constexpr os::KeyboardLayout kOtherLayout = 0x04070407;
  auto other = sim::us_keyboard_layout();
  other[0x56] = 0x34;
  input_state().keyboard_layouts[kOtherLayout] = other;
  input_state().thread_keyboard_layouts[9] = kOtherLayout;
  desktop().windows.windows = {sim::SimWindow{.handle = 300, .rect = {0, 0, 100, 100}, .thread_id = 9}};
  desktop().windows.foreground = 300;
  fail_input_at(1);
  ASSERT_TRUE(type("q"));
  EXPECT_EQ(std::ranges::count(log(), sent(key_with_scan(0x56, 0x34, 0))), 1);
}

TEST_F(TextTest, EndingThePasteRestoresTheClipboardAtOnce) {
  input_state().clipboard_text = u"old";
  fail_input_at(1);
  {
    ClipboardPaste paste(platform_.clipboard, platform_.clock);
    ASSERT_TRUE(type_text(platform_, paste, "q"));
  }
  EXPECT_EQ(input_state().clipboard_text, u"old");
}

}  // namespace
}  // namespace sh::testing

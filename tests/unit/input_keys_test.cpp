#include <gtest/gtest.h>

#include <string>

#include "input/key_chord.h"
#include "input/key_press.h"
#include "input_fixture.h"

namespace sh::testing {
namespace {

using Events = std::vector<sim::SimEvent>;

class KeysTest : public InputTest {};

TEST_F(KeysTest, KeysAreSentAsVirtualKeysOrTypedAsText) {
  struct Case {
    std::string key;
    Events events;
    std::string reply;
  };
  const Case cases[] = {
      {" Enter ", tap(0x0D), R"({"key":" Enter ","native":true,"ok":true})"},
      {"A", tap(0x41), R"({"key":"A","native":true,"ok":true})"},
      {"a", tap(0x41), R"({"key":"a","native":true,"ok":true})"},
      {"7", tap(0x37), R"({"key":"7","native":true,"ok":true})"},
      {"ctrl", tap(0x11), R"({"key":"ctrl","native":true,"ok":true})"},
      {"Esc", tap(0x1B), R"({"key":"Esc","native":true,"ok":true})"},
      {"cmd", tap(0x5B), R"({"key":"cmd","native":true,"ok":true})"},
      {"pagedown", tap(0x22), R"({"key":"pagedown","native":true,"ok":true})"},
      {"F5", tap(0x74), R"({"key":"F5","native":true,"ok":true})"},
      {"tab", tap(0x09), R"({"key":"tab","native":true,"ok":true})"},
      {"escape", tap(0x1B), R"({"key":"escape","native":true,"ok":true})"},
      {"delete", tap(0x2E), R"({"key":"delete","native":true,"ok":true})"},
      {"control", tap(0x11), R"({"key":"control","native":true,"ok":true})"},
      {"meta", tap(0x5B), R"({"key":"meta","native":true,"ok":true})"},
      {"win", tap(0x5B), R"({"key":"win","native":true,"ok":true})"},
      {"up", tap(0x26), R"({"key":"up","native":true,"ok":true})"},
      {"ArrowUp", tap(0x26), R"({"key":"ArrowUp","native":true,"ok":true})"},
      {"down", tap(0x28), R"({"key":"down","native":true,"ok":true})"},
      {"arrowdown", tap(0x28), R"({"key":"arrowdown","native":true,"ok":true})"},
      {"left", tap(0x25), R"({"key":"left","native":true,"ok":true})"},
      {"arrowleft", tap(0x25), R"({"key":"arrowleft","native":true,"ok":true})"},
      {"right", tap(0x27), R"({"key":"right","native":true,"ok":true})"},
      {"arrowright", tap(0x27), R"({"key":"arrowright","native":true,"ok":true})"},
      {"pageup", tap(0x21), R"({"key":"pageup","native":true,"ok":true})"},
      {"space", tap(0x20), R"({"key":"space","native":true,"ok":true})"},
      {"Ctrl + Shift + T",
       {sent(key(0x11, 0)), sent(key(0x10, 0)), sent(key(0x54, 0)), sent(key(0x54, 2)), sent(key(0x10, 2)),
        sent(key(0x11, 2))},
       R"({"chord":true,"key":"Ctrl + Shift + T","native":true,"ok":true})"},
      {"ctrl+ctrl+del",
       {sent(key(0x11, 0)), sent(key(0x11, 0)), sent(key(0x2E, 0)), sent(key(0x2E, 2)), sent(key(0x11, 2)),
        sent(key(0x11, 2))},
       R"({"chord":true,"key":"ctrl+ctrl+del","native":true,"ok":true})"},
      {"alt+f4",
       {sent(key(0x12, 0)), sent(key(0x73, 0)), sent(key(0x73, 2)), sent(key(0x12, 2))},
       R"({"chord":true,"key":"alt+f4","native":true,"ok":true})"},
      {"/", typed(u'/'), R"({"key":"/","native":true,"ok":true})"},
      {" \xC3\x89 ", typed(u'\xC9'), R"({"key":" É ","native":true,"ok":true})"},
      {"\xF0\x9F\x98\x80", concat({typed(u'\xD83D'), typed(u'\xDE00')}),
       R"({"key":"😀","native":true,"ok":true})"},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    EXPECT_EQ(body(press_key(platform_, c.key)), c.reply) << c.key;
    EXPECT_EQ(log(), c.events) << c.key;
  }
}

TEST_F(KeysTest, UnsupportedKeysAndChordsSendNothing) {
  struct Case {
    std::string key;
    std::string error;
  };
  const Case cases[] = {
      {"ctrl+shift", "Unsupported chord base key: shift"},
      {"ctrl+", "Unsupported key chord: ctrl+"},
      {" Ctrl + ", "Unsupported key chord: ctrl +"},
      {"+", "Unsupported key chord: +"},
      {"super+a", "Unsupported key modifier: super"},
      {"Ctrl + Super + A", "Unsupported key modifier: super"},
      {"a+ctrl", "Unsupported key modifier: a"},
      {"enter+a", "Unsupported key modifier: enter"},
      {"ctrl+f12", "Unsupported chord base key: f12"},
      {"ctrl+/", "Unsupported chord base key: /"},
      {"ctrl+\xC3\xA9", "Unsupported chord base key: \xC3\xA9"},
      {"F12", "Unsupported key: F12"},
      {"insert", "Unsupported key: insert"},
      {"", "Unsupported key: "},
      {"   ", "Unsupported key:    "},
      {"ab", "Unsupported key: ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(body(press_key(platform_, c.key)), "error: " + c.error) << c.key;
  }
  EXPECT_EQ(log(), Events{});
}

TEST_F(KeysTest, AFailedKeyEventReleasesWhatTheRequestStillHolds) {
  struct Case {
    std::string key;
    std::uint32_t fail_at;
    Events events;
  };
  const Case cases[] = {
      {"enter", 1, {refused(key(0x0D, 0))}},
      {"enter", 2, {sent(key(0x0D, 0)), refused(key(0x0D, 2)), sent(key(0x0D, 2))}},
      {"ctrl+shift+t",
       3,
       {sent(key(0x11, 0)), sent(key(0x10, 0)), refused(key(0x54, 0)), sent(key(0x10, 2)),
        sent(key(0x11, 2))}},
      {"ctrl+shift+t",
       5,
       {sent(key(0x11, 0)), sent(key(0x10, 0)), sent(key(0x54, 0)), sent(key(0x54, 2)), refused(key(0x10, 2)),
        sent(key(0x10, 2)), sent(key(0x11, 2))}},
  };
  for (const Case& c : cases) {
    desktop().input = {};
    fail_input_at(c.fail_at);
    EXPECT_EQ(body(press_key(platform_, c.key)), "error: SendInput sent 0 of 1 events") << c.key;
    EXPECT_EQ(log(), c.events) << c.key << " failing at " << c.fail_at;
  }
}

TEST_F(KeysTest, ReleasesAfterAFailedChordAreSentOnceWhateverTheirResults) {
  fail_input_at(2, true);
  EXPECT_EQ(press_chord(platform_.input, "ctrl+shift+t").error(), "SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), (Events{sent(key(0x11, 0)), refused(key(0x10, 0)), refused(key(0x11, 2))}));
}

TEST_F(KeysTest, ASingleCharacterKeyFallsBackToAPasteLikeAnyText) {
  fail_input_at(1);
  EXPECT_EQ(body(press_key(platform_, "!")), R"({"key":"!","native":true,"ok":true})");
  EXPECT_EQ(input_state().clipboard_text, u"!");
}

}  // namespace
}  // namespace sh::testing

#include <gtest/gtest.h>

#include <string>

#include "input/clipboard_paste.h"
#include "input/key_chord.h"
#include "input/key_press.h"
#include "input_fixture.h"

namespace sh::testing {
namespace {

using Events = std::vector<sim::SimEvent>;

class KeysTest : public InputTest {
 protected:
  ClipboardPaste paste_{platform_.clipboard, platform_.clock};
};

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
      {"cmd", tap_extended(0x5B), R"({"key":"cmd","native":true,"ok":true})"},
      {"pagedown", tap_extended(0x22), R"({"key":"pagedown","native":true,"ok":true})"},
      {"F5", tap(0x74), R"({"key":"F5","native":true,"ok":true})"},
      {"tab", tap(0x09), R"({"key":"tab","native":true,"ok":true})"},
      {"escape", tap(0x1B), R"({"key":"escape","native":true,"ok":true})"},
      {"delete", tap_extended(0x2E), R"({"key":"delete","native":true,"ok":true})"},
      {"control", tap(0x11), R"({"key":"control","native":true,"ok":true})"},
      {"meta", tap_extended(0x5B), R"({"key":"meta","native":true,"ok":true})"},
      {"win", tap_extended(0x5B), R"({"key":"win","native":true,"ok":true})"},
      {"up", tap_extended(0x26), R"({"key":"up","native":true,"ok":true})"},
      {"ArrowUp", tap_extended(0x26), R"({"key":"ArrowUp","native":true,"ok":true})"},
      {"down", tap_extended(0x28), R"({"key":"down","native":true,"ok":true})"},
      {"arrowdown", tap_extended(0x28), R"({"key":"arrowdown","native":true,"ok":true})"},
      {"left", tap_extended(0x25), R"({"key":"left","native":true,"ok":true})"},
      {"arrowleft", tap_extended(0x25), R"({"key":"arrowleft","native":true,"ok":true})"},
      {"right", tap_extended(0x27), R"({"key":"right","native":true,"ok":true})"},
      {"arrowright", tap_extended(0x27), R"({"key":"arrowright","native":true,"ok":true})"},
      {"pageup", tap_extended(0x21), R"({"key":"pageup","native":true,"ok":true})"},
      {"space", tap(0x20), R"({"key":"space","native":true,"ok":true})"},
      {"Ctrl + Shift + T",
       {sent(key(0x11, 0)), sent(key(0x10, 0)), sent(key(0x54, 0)), sent(key(0x54, 2)), sent(key(0x10, 2)),
        sent(key(0x11, 2))},
       R"({"chord":true,"key":"Ctrl + Shift + T","native":true,"ok":true})"},
      {"ctrl+ctrl+del",
       {sent(key(0x11, 0)), sent(key(0x11, 0)), sent(key(0x2E, 1)), sent(key(0x2E, 3)), sent(key(0x11, 2)),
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
    EXPECT_EQ(body(press_key(platform_, paste_, c.key)), c.reply) << c.key;
    EXPECT_EQ(log(), c.events) << c.key;
  }
}

// Every key of the key table goes out with the low byte of its mapped scan code; the extended
// ones, and only they, with KEYEVENTF_EXTENDEDKEY (1) on both events.
TEST_F(KeysTest, KeyEventsCarryTheScanCodeAndExtendedKeysTheirFlag) {
  struct Case {
    std::string key;
    std::uint16_t vk;
    std::uint16_t scan;
    bool extended;
  };
  const Case cases[] = {
      {"enter", 0x0D, 0x1C, false},     {"tab", 0x09, 0x0F, false},     {"esc", 0x1B, 0x01, false},
      {"backspace", 0x08, 0x0E, false}, {"delete", 0x2E, 0x53, true},   {"ctrl", 0x11, 0x1D, false},
      {"shift", 0x10, 0x2A, false},     {"alt", 0x12, 0x38, false},     {"win", 0x5B, 0x5B, true},
      {"up", 0x26, 0x48, true},         {"down", 0x28, 0x50, true},     {"left", 0x25, 0x4B, true},
      {"right", 0x27, 0x4D, true},      {"home", 0x24, 0x47, true},     {"end", 0x23, 0x4F, true},
      {"pageup", 0x21, 0x49, true},     {"pagedown", 0x22, 0x51, true}, {"f4", 0x73, 0x3E, false},
      {"f5", 0x74, 0x3F, false},        {"space", 0x20, 0x39, false},   {"q", 0x51, 0x10, false},
      {"a", 0x41, 0x1E, false},         {"m", 0x4D, 0x32, false},       {"1", 0x31, 0x02, false},
      {"0", 0x30, 0x0B, false},
  };
  for (const Case& c : cases) {
    desktop().input.log.clear();
    ASSERT_TRUE(press_key(platform_, paste_, c.key)) << c.key;
    const std::uint32_t extended = c.extended ? 1 : 0;
    EXPECT_EQ(log(), (Events{sent(key_with_scan(c.vk, c.scan, extended)),
                             sent(key_with_scan(c.vk, c.scan, extended | 2))}))
        << c.key;
  }
}

// The flag follows the key, not the layout's answer: a layout that maps Left without its E0
// prefix, or Home to nothing, still sends them as extended keys, and Shift stays a plain key.
TEST_F(KeysTest, TheExtendedFlagDoesNotDependOnTheMappedPrefix) {
  auto& us_layout = desktop().input.keyboard_layouts[sim::kUsKeyboardLayout];
  us_layout[0x25] = 0x4B;
  us_layout.erase(0x24);
  ASSERT_TRUE(press_key(platform_, paste_, "shift+left"));
  ASSERT_TRUE(press_key(platform_, paste_, "home"));
  EXPECT_EQ(log(), (Events{sent(key_with_scan(0x10, 0x2A, 0)), sent(key_with_scan(0x25, 0x4B, 1)),
                           sent(key_with_scan(0x25, 0x4B, 3)), sent(key_with_scan(0x10, 0x2A, 2)),
                           sent(key_with_scan(0x24, 0, 1)), sent(key_with_scan(0x24, 0, 3))}));
}

// The keys go to the foreground window's thread, which reads their scan codes in its own
// keyboard layout: here one that swaps A and Q against the helper's US layout.
TEST_F(KeysTest, ScanCodesComeFromTheLayoutOfTheForegroundWindowsThread) {
  constexpr os::KeyboardLayout kSwappedLayout = 0x040C040C;
  auto swapped = sim::us_keyboard_layout();
  swapped[0x41] = 0x10;
  swapped[0x51] = 0x1E;
  input_state().keyboard_layouts[kSwappedLayout] = swapped;
  input_state().thread_keyboard_layouts[7] = kSwappedLayout;
  desktop().windows.windows = {sim::SimWindow{.handle = 100, .rect = {0, 0, 800, 600}, .thread_id = 7}};
  struct Case {
    const char* what;
    os::WindowHandle foreground;
    std::string key;
    Events events;
  };
  const Case cases[] = {
      {"a key", 100, "a", {sent(key_with_scan(0x41, 0x10, 0)), sent(key_with_scan(0x41, 0x10, 2))}},
      {"a chord",
       100,
       "ctrl+q",
       {sent(key(0x11, 0)), sent(key_with_scan(0x51, 0x1E, 0)), sent(key_with_scan(0x51, 0x1E, 2)),
        sent(key(0x11, 2))}},
      {"no foreground window: the helper's own layout", 0, "a", tap(0x41)},
  };
  for (const Case& c : cases) {
    input_state().log.clear();
    desktop().windows.foreground = c.foreground;
    ASSERT_TRUE(press_key(platform_, paste_, c.key)) << c.what;
    EXPECT_EQ(log(), c.events) << c.what;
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
    EXPECT_EQ(body(press_key(platform_, paste_, c.key)), "error: " + c.error) << c.key;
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
    EXPECT_EQ(body(press_key(platform_, paste_, c.key)), "error: SendInput sent 0 of 1 events") << c.key;
    EXPECT_EQ(log(), c.events) << c.key << " failing at " << c.fail_at;
  }
}

TEST_F(KeysTest, ReleasesAfterAFailedChordAreSentOnceWhateverTheirResults) {
  fail_input_at(2, true);
  EXPECT_EQ(press_chord(platform_.input, sim::kUsKeyboardLayout, "ctrl+shift+t").error(),
            "SendInput sent 0 of 1 events");
  EXPECT_EQ(log(), (Events{sent(key(0x11, 0)), refused(key(0x10, 0)), refused(key(0x11, 2))}));
}

TEST_F(KeysTest, ASingleCharacterKeyFallsBackToAPasteLikeAnyText) {
  fail_input_at(1);
  EXPECT_EQ(body(press_key(platform_, paste_, "!")), R"({"key":"!","native":true,"ok":true})");
  EXPECT_EQ(input_state().clipboard_text, u"!");
}

}  // namespace
}  // namespace sh::testing

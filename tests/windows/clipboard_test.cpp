// The Win32 clipboard facility and the paste procedure against the real system clipboard
// (run under Wine), with readers on threads other than the clipboard owner's.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "input/clipboard_paste.h"
#include "input/clipboard_text.h"
#include "input/input_events.h"
#include "os/platform.h"
#include "os/win32/win32_clipboard.h"
#include "os/win32/win32_clock.h"
#include "windows/window_thread.h"

namespace sh::win32 {
namespace {

const std::u16string kText = u"Hi \u00e9\u4e2d\U0001F600!";

void put_system_text(const std::u16string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

std::optional<std::u16string> system_text() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::u16string> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    text = std::u16string(static_cast<const char16_t*>(GlobalLock(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void empty_system_clipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

// Holds the clipboard open for a window of another thread for the life of the object.
class ClipboardHolder {
 public:
  ClipboardHolder() {
    std::promise<bool> opened;
    auto holding = opened.get_future();
    thread_ = std::thread([this, &opened] {
      HWND owner = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
      opened.set_value(OpenClipboard(owner) != FALSE);
      release_.get_future().wait();
      CloseClipboard();
      DestroyWindow(owner);
    });
    holding_ = holding.get();
  }
  ~ClipboardHolder() {
    release_.set_value();
    thread_.join();
  }
  bool holding() const { return holding_; }

 private:
  std::promise<void> release_;
  std::thread thread_;
  bool holding_ = false;
};

TEST(Win32ClipboardTest, WrittenTextBecomesTheSystemClipboardsOnlyText) {
  Win32Clipboard clipboard;
  ASSERT_TRUE(clipboard.open());
  EXPECT_TRUE(clipboard.write_unicode_text(kText));
  clipboard.close();
  EXPECT_EQ(system_text(), kText);
}

TEST(Win32ClipboardTest, ReadsTheSystemClipboardsText) {
  put_system_text(kText);
  Win32Clipboard clipboard;
  ASSERT_TRUE(clipboard.open());
  EXPECT_EQ(clipboard.read_unicode_text(), kText);
  clipboard.close();
}

TEST(Win32ClipboardTest, AClipboardWithoutTextReadsAsNone) {
  empty_system_clipboard();
  Win32Clipboard clipboard;
  ASSERT_TRUE(clipboard.open());
  EXPECT_EQ(clipboard.read_unicode_text(), std::nullopt);
  clipboard.close();
}

TEST(Win32ClipboardTest, OpeningFailsWhileAnotherThreadHoldsTheClipboard) {
  const ClipboardHolder holder;
  ASSERT_TRUE(holder.holding());
  Win32Clipboard clipboard;
  EXPECT_FALSE(clipboard.open());
}

// What a reader on another thread finds in a registered format, as a DWORD; none when absent.
std::optional<DWORD> system_dword(const wchar_t* format_name) {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<DWORD> value;
  if (HANDLE data = GetClipboardData(RegisterClipboardFormatW(format_name)); data && GlobalSize(data) >= 4) {
    value = *static_cast<const DWORD*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return value;
}

TEST(Win32ClipboardTest, AStagedTextIsRenderedWhenFirstReadThenReportedOnce) {
  Win32Clipboard clipboard;
  std::atomic<int> reads = 0;
  ASSERT_TRUE(clipboard.open());
  ASSERT_TRUE(clipboard.stage_unicode_text(kText, [&reads] { ++reads; }));
  EXPECT_TRUE(clipboard.is_owner());
  clipboard.close();
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));

  EXPECT_EQ(system_text(), kText);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(system_text(), kText);
  EXPECT_EQ(reads, 1) << "the rendered text stays on the clipboard";
}

TEST(Win32ClipboardTest, AStagedTextIsKeptAwayFromMonitorsHistoryAndTheCloud) {
  Win32Clipboard clipboard;
  ASSERT_TRUE(clipboard.open());
  ASSERT_TRUE(clipboard.stage_unicode_text(kText, [] {}));
  clipboard.close();
  EXPECT_TRUE(
      IsClipboardFormatAvailable(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")));
  EXPECT_EQ(system_dword(L"CanIncludeInClipboardHistory"), 0u);
  EXPECT_EQ(system_dword(L"CanUploadToCloudClipboard"), 0u);

  ASSERT_TRUE(clipboard.open());
  ASSERT_TRUE(clipboard.write_unicode_text(kText));
  clipboard.close();
  EXPECT_EQ(system_dword(L"CanIncludeInClipboardHistory"), std::nullopt)
      << "a written text is the user's own";
}

TEST(Win32ClipboardTest, TheFacilityOwnsTheClipboardUntilAnotherPartyEmptiesIt) {
  Win32Clipboard clipboard;
  ASSERT_TRUE(clipboard.open());
  ASSERT_TRUE(clipboard.write_unicode_text(u"mine"));
  EXPECT_TRUE(clipboard.is_owner());
  clipboard.close();
  put_system_text(u"theirs");
  ASSERT_TRUE(clipboard.open());
  EXPECT_FALSE(clipboard.is_owner());
  clipboard.close();
}

TEST(ClipboardTextTest, RoundTripsUtf8TextThroughTheSystemClipboard) {
  Win32Clipboard clipboard;
  Win32Clock clock;
  {
    auto opened = open_clipboard(clipboard, clock);
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(write_clipboard_text(*opened, "Hi \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80!"));
  }
  EXPECT_EQ(system_text(), kText);
  auto opened = open_clipboard(clipboard, clock);
  ASSERT_TRUE(opened) << opened.error();
  const auto read = read_clipboard_text(*opened);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "Hi \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80!");
}

TEST(ClipboardTextTest, AHeldClipboardIsReportedAfterTheRetries) {
  const ClipboardHolder holder;
  ASSERT_TRUE(holder.holding());
  Win32Clipboard clipboard;
  Win32Clock clock;
  const auto opened = open_clipboard(clipboard, clock);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "The native clipboard is not accessible due to being held by another party.");
}

// An Edit control with the keyboard focus on a thread that takes no message until it is let go.
HWND create_focused_edit() {
  HWND edit = CreateWindowExW(WS_EX_TOPMOST, L"Edit", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 700, 400,
                              40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(edit);
  SetFocus(edit);
  return edit;
}

std::u16string window_text(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

// The platform and a paste procedure on it, which ends with its restore thread.
struct PasteOnPlatform {
  std::unique_ptr<os::PlatformInstance> instance;
  ClipboardPaste paste{instance->platform().clipboard, instance->platform().clock};
};

// The target reads the clipboard long after the paste chord: it pastes the staged text, not the
// user's, and the user's text comes back once it has.
TEST(ClipboardPasteTest, ABusyTargetPastesThePastedTextAndTheClipboardIsRestoredAfterwards) {
  put_system_text(u"saved");
  WindowThread edit(create_focused_edit);
  ASSERT_NE(edit.window(), nullptr);
  auto instance = os::make_platform();
  ASSERT_TRUE(instance) << instance.error();
  const EndedWithinLimit<PasteOnPlatform> rig(std::make_unique<PasteOnPlatform>(std::move(*instance)));
  os::Platform& platform = rig->instance->platform();

  const auto layout = foreground_keyboard_layout(platform.windowing, platform.input);
  const auto pasted = rig->paste.paste(platform.input, layout, "pasted \xC3\xA9\xF0\x9F\x98\x80");
  ASSERT_TRUE(pasted) << pasted.error();
  const DWORD staged = GetClipboardSequenceNumber();
  // Busy for longer than the old fixed 30 ms before a restore: nothing may change meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(GetClipboardSequenceNumber(), staged);
  edit.let_go();

  EXPECT_TRUE(within_seconds(10, [&] { return window_text(edit.window()) == u"pasted \u00e9\U0001F600"; }));
  EXPECT_TRUE(within_seconds(10, [] { return system_text() == u"saved"; }));
}

}  // namespace
}  // namespace sh::win32

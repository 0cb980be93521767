// The Win32 clipboard facility and the paste procedure against the real system clipboard
// (run under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "input/clipboard_paste.h"
#include "input/clipboard_text.h"
#include "os/platform.h"
#include "os/win32/win32_clipboard.h"
#include "os/win32/win32_clock.h"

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

TEST(ClipboardTextTest, RoundTripsUtf8TextThroughTheSystemClipboard) {
  Win32Clipboard clipboard;
  Win32Clock clock;
  ASSERT_TRUE(write_clipboard_text(clipboard, clock, "Hi \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80!"));
  EXPECT_EQ(system_text(), kText);
  const auto read = read_clipboard_text(clipboard, clock);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "Hi \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80!");
}

TEST(ClipboardTextTest, AHeldClipboardIsReportedAfterTheRetries) {
  const ClipboardHolder holder;
  ASSERT_TRUE(holder.holding());
  Win32Clipboard clipboard;
  Win32Clock clock;
  const auto read = read_clipboard_text(clipboard, clock);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "The native clipboard is not accessible due to being held by another party.");
}

// An Edit control with the keyboard focus, on a thread of its own that pumps its messages, so it
// takes a paste while the pasting thread waits.
class FocusedEdit {
 public:
  FocusedEdit() {
    std::promise<HWND> created;
    auto window = created.get_future();
    thread_ = std::thread([this, &created] { run(created); });
    edit_ = window.get();
  }
  ~FocusedEdit() {
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return edit_; }

  std::u16string text() const {
    wchar_t buffer[256] = {};
    GetWindowTextW(edit_, buffer, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
  }

 private:
  void run(std::promise<HWND>& created) {
    thread_id_ = GetCurrentThreadId();
    HWND edit = CreateWindowExW(WS_EX_TOPMOST, L"Edit", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 700, 400,
                                40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(edit);
    SetFocus(edit);
    created.set_value(edit);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    DestroyWindow(edit);
  }

  std::thread thread_;
  DWORD thread_id_ = 0;
  HWND edit_ = nullptr;
};

TEST(PasteTextTest, PastesIntoTheFocusedControlAndRestoresTheClipboard) {
  put_system_text(u"saved");
  const FocusedEdit edit;
  ASSERT_NE(edit.window(), nullptr);
  auto platform = os::make_platform();
  ASSERT_TRUE(platform) << platform.error();

  const auto pasted = paste_text((*platform)->platform(), "pasted \xC3\xA9\xF0\x9F\x98\x80");
  ASSERT_TRUE(pasted) << pasted.error();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (edit.text() != u"pasted \u00e9\U0001F600" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(edit.text(), u"pasted \u00e9\U0001F600");
  EXPECT_EQ(system_text(), u"saved");
}

}  // namespace
}  // namespace sh::win32

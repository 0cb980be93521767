#pragma once

#include <windows.h>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sh::win32 {

// The clipboard owner of the clipboard facility: a message-only window on a thread of its own
// that keeps taking its messages whatever the facility's callers do, so a reader asking for a
// staged text is answered at once. It renders the staged text when a reader first asks for it
// (WM_RENDERFORMAT), then reports the read; emptying the clipboard drops the staged text.
class ClipboardOwnerWindow {
 public:
  // None when the thread or its window cannot be made.
  static std::unique_ptr<ClipboardOwnerWindow> create();
  // Ends the thread, which destroys the window.
  ~ClipboardOwnerWindow();
  ClipboardOwnerWindow(const ClipboardOwnerWindow&) = delete;
  ClipboardOwnerWindow& operator=(const ClipboardOwnerWindow&) = delete;

  HWND window() const { return window_; }
  // The text to render at the next request for CF_UNICODETEXT, and what to call after it.
  void stage(std::u16string text, std::function<void()> on_read);
  // Drops the staged text before the facility itself empties the clipboard.
  void forget();

 private:
  ClipboardOwnerWindow() = default;
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run(std::promise<HWND>& created);
  void render(UINT format);

  std::mutex mutex_;
  std::optional<std::u16string> staged_;  // guarded
  std::function<void()> on_read_;         // guarded
  std::thread thread_;
  DWORD thread_id_ = 0;
  HWND window_ = nullptr;
};

}  // namespace sh::win32

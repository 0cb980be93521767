#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace sh::win32 {

// A window made on a thread of its own, which takes none of its messages until it is let go: a
// busy program, which reads what is sent to it late, and which the system comes to report hung.
class WindowThread {
 public:
  // `create` makes the window on the thread.
  explicit WindowThread(const std::function<HWND()>& create) {
    std::promise<HWND> created;
    auto window = created.get_future();
    thread_ = std::thread([this, &create, &created] {
      thread_id_ = GetCurrentThreadId();
      const HWND window = create();
      created.set_value(window);
      go_.get_future().wait();
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      DestroyWindow(window);
    });
    window_ = window.get();
  }
  ~WindowThread() {
    let_go();
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND window() const { return window_; }
  DWORD thread_id() const { return thread_id_; }
  void let_go() {
    if (!let_go_.exchange(true)) go_.set_value();
  }

 private:
  std::thread thread_;
  DWORD thread_id_ = 0;
  HWND window_ = nullptr;
  std::promise<void> go_;
  std::atomic<bool> let_go_ = false;
};

// Whether the condition comes true within the seconds, checked every 20 ms.
template <class Condition>
bool within_seconds(int seconds, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace sh::win32

#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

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

// Owns an object whose end joins threads that may never finish: the object ends on a thread of
// its own, and is left behind with a test failure when that takes longer than `kEndLimit`, so
// that a hang fails the test instead of hanging the program.
template <class T>
class EndedWithinLimit {
 public:
  static constexpr std::chrono::seconds kEndLimit{10};

  explicit EndedWithinLimit(std::unique_ptr<T> object) : object_(std::move(object)) {}
  ~EndedWithinLimit() {
    std::packaged_task<void()> end([object = std::move(object_)]() mutable { object.reset(); });
    auto ended = end.get_future();
    std::thread(std::move(end)).detach();
    if (ended.wait_for(kEndLimit) != std::future_status::ready) {
      ADD_FAILURE() << "did not end within " << kEndLimit.count() << " s; left behind";
    }
  }
  EndedWithinLimit(const EndedWithinLimit&) = delete;
  EndedWithinLimit& operator=(const EndedWithinLimit&) = delete;

  T& operator*() const { return *object_; }
  T* operator->() const { return object_.get(); }

 private:
  std::unique_ptr<T> object_;
};

}  // namespace sh::win32

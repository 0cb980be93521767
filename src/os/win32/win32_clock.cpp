#include "os/win32/win32_clock.h"

#include <windows.h>

#include <memory>

#include "os/win32/win32_owned.h"

namespace sh::win32 {
namespace {

// Windows 10 version 1803 and later; older ones refuse the flag and the waits fall back to the
// system timer's own resolution. Not in MinGW-w64's headers.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

// A timer that ends a wait within about a millisecond of its time. Sleep and the timed waits of
// the synchronisation functions end only at the next tick of the system timer, which is 15.6 ms
// unless the process raises the resolution for the whole system: a 40 ms preview interval would
// then give a preview every 47 ms, and a 1 ms poll would wait 16. Null where the system lacks it.
OwnedHandle high_resolution_timer(os::MonotonicTime wait) {
  OwnedHandle timer(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
  if (!timer) return nullptr;
  LARGE_INTEGER due{};
  due.QuadPart = -static_cast<LONGLONG>(wait.count()) * 10;  // relative, in 100 ns
  if (SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE) == 0) return nullptr;
  return timer;
}

}  // namespace

Win32Clock::Win32Clock() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);  // cannot fail on Windows XP and later
  counts_per_second_ = frequency.QuadPart;
}

std::uint64_t Win32Clock::precise_system_time() {
  FILETIME time{};
  GetSystemTimePreciseAsFileTime(&time);
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

os::MonotonicTime Win32Clock::monotonic_time() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const std::int64_t whole = counter.QuadPart / counts_per_second_;
  const std::int64_t rest = counter.QuadPart % counts_per_second_;
  return os::MonotonicTime(whole * 1'000'000 + rest * 1'000'000 / counts_per_second_);
}

void Win32Clock::sleep_ms(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    Sleep(0);  // gives up the rest of the time slice only
    return;
  }
  static_cast<void>(
      wait_until(monotonic_time() + std::chrono::milliseconds(milliseconds), std::stop_token{}));
}

bool Win32Clock::wait_until(os::MonotonicTime deadline, std::stop_token stop) {
  // The timer counts its own time, which may end a few microseconds before the deadline does.
  for (auto remaining = deadline - monotonic_time();
       remaining > os::MonotonicTime::zero() && !stop.stop_requested();
       remaining = deadline - monotonic_time()) {
    const auto timer = high_resolution_timer(remaining);
    if (const OwnedHandle stopped(timer ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr); stopped) {
      const std::stop_callback on_stop(stop, [event = stopped.get()] { SetEvent(event); });
      const HANDLE handles[] = {timer.get(), stopped.get()};
      if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_FAILED) continue;
    }
    std::unique_lock lock(mutex_);
    stopped_.wait_for(lock, stop, remaining, [] { return false; });
  }
  return !stop.stop_requested();
}

}  // namespace sh::win32

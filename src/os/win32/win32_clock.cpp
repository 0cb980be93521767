#include "os/win32/win32_clock.h"

#include <windows.h>

namespace sh::win32 {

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
  Sleep(milliseconds);
}

bool Win32Clock::wait_until(os::MonotonicTime deadline, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  const auto remaining = deadline - monotonic_time();
  if (remaining > os::MonotonicTime::zero()) stopped_.wait_for(lock, stop, remaining, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace sh::win32

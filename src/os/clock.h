#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>

namespace sh::os {

// Time on the monotonic clock, from an arbitrary origin.
using MonotonicTime = std::chrono::microseconds;

// The clocks and every wait of the program. Thread-safe. The simulated platform makes both
// clocks virtual, so rules about seconds are tested without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;

  // The precise system time: 100-nanosecond intervals since 1601-01-01 UTC
  // (GetSystemTimePreciseAsFileTime).
  virtual std::uint64_t precise_system_time() = 0;
  // The monotonic clock (QueryPerformanceCounter); never goes back.
  virtual MonotonicTime monotonic_time() = 0;
  // Sleep on the calling thread.
  virtual void sleep_ms(std::uint32_t milliseconds) = 0;
  // Waits until the monotonic clock reaches `deadline` or until `stop` is requested; false when
  // stopped. For background loops, which their owner may stop while they wait.
  virtual bool wait_until(MonotonicTime deadline, std::stop_token stop) = 0;
};

}  // namespace sh::os

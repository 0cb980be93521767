#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "os/clock.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// The simulated platform's clocks.
//
// Virtual time (tests): both clocks stand still until a test advances them or a sleep passes. A
// sleep is written into the input log (so tests see each fixed delay among the events) and
// advances time by its length at once, or, with `sleeps_advance_time` off, waits until other
// threads have advanced time that far. `wait_until` never advances time: a background loop waits
// for the test. The system time is a fixed instant plus the virtual time.
//
// Real time (the native executable, whose clients run on real time): the machine's clocks and
// real waits.
class SimClock final : public os::Clock {
 public:
  enum class Mode { virtual_time, real_time };
  // The virtual system time at monotonic time zero: 2026-01-01 00:00:00 UTC.
  static constexpr std::uint64_t kVirtualEpoch = 134116992000000000ULL;

  SimClock(SimDesktop& desktop, Mode mode);

  std::uint64_t precise_system_time() override;
  os::MonotonicTime monotonic_time() override;
  void sleep_ms(std::uint32_t milliseconds) override;
  bool wait_until(os::MonotonicTime deadline, std::stop_token stop) override;

  // Virtual time: moves both clocks forward and wakes the waits that are due.
  void advance(os::MonotonicTime by);
  void set_sleeps_advance_time(bool advance);
  // Blocks, for at most 10 seconds of real time, until `total` waits (sleeps that do not advance
  // time, and `wait_until`) have begun since the clock was made; false when they did not. Lets a
  // test advance time once another thread has finished its round and waits again.
  bool await_waits(std::uint64_t total);

 private:
  bool wait_virtual(os::MonotonicTime deadline, const std::stop_token* stop);

  SimDesktop& desktop_;
  const Mode mode_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  os::MonotonicTime now_{0};
  std::uint64_t waits_begun_ = 0;
  bool sleeps_advance_time_ = true;
};

}  // namespace sh::sim

#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>

#include "os/clock.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

// The simulated platform's clocks.
//
// Virtual time (tests): both clocks stand still until a test advances them or a sleep passes. A
// sleep is written into the input log (so tests see each fixed delay among the events) and
// advances time by its length at once. `wait_until` never advances time: a background loop
// waits for the test. The system time is a fixed instant plus the virtual time.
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
  // Blocks, for at most 10 seconds of real time, until `total` calls of `wait_until` have begun
  // since the clock was made; false when they did not. Lets a test advance time once another
  // thread has finished its round and waits again.
  bool await_waits(std::uint64_t total);

  // For the simulated platform's own threads (capture sessions delivering frames), whose work
  // happens at set moments of virtual time: a round booked for a deadline belongs to that
  // moment. Whatever moves time (a sleep, `advance`) to or past a booked deadline returns only
  // once that round has ended, so the thread that moved time sees the round's effects at once.
  // Booking happens before the round's thread waits for it, so no moment slips by unbooked.
  struct RoundBooking {
    os::MonotonicTime deadline{0};
    std::multiset<os::MonotonicTime>::iterator booked;
  };
  RoundBooking book_round(os::MonotonicTime deadline);
  // Waits for the booked deadline; true when reached, after which the round runs until
  // `end_round`. False when stopped first. Either way the booking is used up.
  bool wait_round(RoundBooking booking, std::stop_token stop);
  void end_round();

 private:
  // Virtual time: blocks until no round is due or running at the current time.
  void await_rounds(std::unique_lock<std::mutex>& lock);

  SimDesktop& desktop_;
  const Mode mode_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  os::MonotonicTime now_{0};
  std::uint64_t waits_begun_ = 0;
  std::multiset<os::MonotonicTime> round_deadlines_;  // of the threads waiting in wait_round
  std::uint32_t rounds_running_ = 0;
};

}  // namespace sh::sim

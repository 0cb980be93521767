#include "os/sim/sim_clock.h"

#include <thread>

namespace sh::sim {
namespace {

constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

}  // namespace

SimClock::SimClock(SimDesktop& desktop, Mode mode) : desktop_(desktop), mode_(mode) {}

std::uint64_t SimClock::precise_system_time() {
  if (mode_ == Mode::virtual_time)
    return kVirtualEpoch + static_cast<std::uint64_t>(monotonic_time().count()) * 10;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(since_epoch)
          .count();
  return kUnixEpochAsFileTime + static_cast<std::uint64_t>(ticks);
}

os::MonotonicTime SimClock::monotonic_time() {
  if (mode_ == Mode::real_time) {
    return std::chrono::duration_cast<os::MonotonicTime>(std::chrono::steady_clock::now().time_since_epoch());
  }
  std::lock_guard lock(mutex_);
  return now_;
}

void SimClock::sleep_ms(std::uint32_t milliseconds) {
  if (mode_ == Mode::real_time) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  {
    std::lock_guard lock(desktop_.mutex);
    desktop_.input.record(SimEvent::sleep(milliseconds));
  }
  std::unique_lock lock(mutex_);
  now_ += std::chrono::milliseconds(milliseconds);
  changed_.notify_all();
  await_rounds(lock);
}

bool SimClock::wait_until(os::MonotonicTime deadline, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (mode_ == Mode::real_time) {
    const auto remaining = deadline - monotonic_time();
    if (remaining > os::MonotonicTime::zero()) changed_.wait_for(lock, stop, remaining, [] { return false; });
    return !stop.stop_requested();
  }
  ++waits_begun_;
  changed_.notify_all();
  return changed_.wait(lock, stop, [&] { return now_ >= deadline; });
}

void SimClock::advance(os::MonotonicTime by) {
  std::unique_lock lock(mutex_);
  now_ += by;
  changed_.notify_all();
  await_rounds(lock);
}

SimClock::RoundBooking SimClock::book_round(os::MonotonicTime deadline) {
  std::lock_guard lock(mutex_);
  return {deadline, round_deadlines_.insert(deadline)};
}

bool SimClock::wait_round(RoundBooking booking, std::stop_token stop) {
  if (mode_ == Mode::real_time) {
    {
      std::lock_guard lock(mutex_);
      round_deadlines_.erase(booking.booked);
    }
    return wait_until(booking.deadline, std::move(stop));
  }
  std::unique_lock lock(mutex_);
  const bool reached = changed_.wait(lock, stop, [&] { return now_ >= booking.deadline; });
  round_deadlines_.erase(booking.booked);
  if (reached) ++rounds_running_;
  changed_.notify_all();
  return reached;
}

void SimClock::end_round() {
  if (mode_ == Mode::real_time) return;
  std::lock_guard lock(mutex_);
  --rounds_running_;
  changed_.notify_all();
}

void SimClock::await_rounds(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] {
    return rounds_running_ == 0 && (round_deadlines_.empty() || *round_deadlines_.begin() > now_);
  });
}

bool SimClock::await_waits(std::uint64_t total) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waits_begun_ >= total; });
}

}  // namespace sh::sim

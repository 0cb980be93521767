#pragma once

#include <condition_variable>
#include <mutex>

#include "os/clock.h"

namespace sh::win32 {

class Win32Clock final : public os::Clock {
 public:
  Win32Clock();
  std::uint64_t precise_system_time() override;
  os::MonotonicTime monotonic_time() override;
  void sleep_ms(std::uint32_t milliseconds) override;
  bool wait_until(os::MonotonicTime deadline, std::stop_token stop) override;

 private:
  std::int64_t counts_per_second_ = 1;
  std::mutex mutex_;
  std::condition_variable_any stopped_;
};

}  // namespace sh::win32

#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "os/clock.h"

namespace sh {

// A plain thread that does rounds of periodic work: each round gets the clock's time and returns
// the time of the next one, and the thread waits on the clock until then. The loop ends when its
// owner stops it or is destroyed (the thread is joined then); the program itself never stops its
// loops, which live as long as the process.
class BackgroundLoop {
 public:
  using Round = std::function<os::MonotonicTime(os::MonotonicTime now)>;

  // Starts the thread; a failure to start it is its error text.
  static std::expected<std::unique_ptr<BackgroundLoop>, std::string> start(os::Clock& clock, Round round);

  ~BackgroundLoop();
  BackgroundLoop(const BackgroundLoop&) = delete;
  BackgroundLoop& operator=(const BackgroundLoop&) = delete;

  // Ends the loop after the round under way, if any, and waits for the thread.
  void stop();

 private:
  BackgroundLoop() = default;

  std::jthread thread_;
};

}  // namespace sh

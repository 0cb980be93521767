#include "helper/state/background_loop.h"

#include <system_error>

#include "common/error_text.h"

namespace sh {

std::expected<std::unique_ptr<BackgroundLoop>, std::string> BackgroundLoop::start(os::Clock& clock,
                                                                                  Round round) {
  std::unique_ptr<BackgroundLoop> loop(new BackgroundLoop());
  try {
    loop->thread_ = std::jthread([&clock, round = std::move(round)](std::stop_token stop) {
      while (!stop.stop_requested()) {
        if (!clock.wait_until(round(clock.monotonic_time()), stop)) break;
      }
    });
  } catch (const std::system_error& error) {
    const auto code = static_cast<std::uint32_t>(error.code().value());
    return std::unexpected(io_error_text(OsError{code, false, error.code().message()}));
  }
  return loop;
}

BackgroundLoop::~BackgroundLoop() {
  stop();
}

void BackgroundLoop::stop() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace sh

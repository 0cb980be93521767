#include "helper/thread_start.h"

#include <system_error>
#include <thread>

#include "common/error_text.h"

namespace sh {

std::expected<void, std::string> start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error& error) {
    const auto code = static_cast<std::uint32_t>(error.code().value());
    return std::unexpected(io_error_text(OsError{code, false, error.code().message()}));
  }
  return {};
}

}  // namespace sh

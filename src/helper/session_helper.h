#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/platform.h"

namespace boost::asio {
class io_context;
}

namespace sh {

// The whole life of the helper: reads the command line (program path first), and with the
// switch present prepares the status path and serves until a failure, whose text it returns.
// Without the switch it returns success at once, having touched nothing.
// The platform is built only once the switch is found.
using PlatformFactory = std::function<std::expected<std::unique_ptr<os::PlatformInstance>, std::string>()>;
std::expected<void, std::string> run_session_helper(const PlatformFactory& make_platform,
                                                    const std::vector<std::u16string>& arguments);

// Binds the loopback listener, publishes the status file, starts the background threads, makes
// the helper's long-lived state and serves forever on the runtime, run by the calling thread.
// Returns only on failure, after stopping the background threads.
std::string serve_session_helper(boost::asio::io_context& io, os::Platform& platform,
                                 const std::filesystem::path& status_path,
                                 std::optional<std::string> helper_binary, std::uint32_t pid,
                                 std::int64_t started_at_ms);

}  // namespace sh

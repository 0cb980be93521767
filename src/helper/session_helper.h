#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/status_folder.h"
#include "os/platform.h"

namespace boost::asio {
class io_context;
}

namespace sh {

// Binds the loopback listener, publishes the status file, starts the background threads, makes
// the helper's long-lived state and serves forever on the runtime, run by the calling thread,
// admitting only the peers that admit_peer admits. Returns only on failure, after stopping the
// background threads.
std::string serve_session_helper(boost::asio::io_context& io, os::Platform& platform,
                                 const StatusPlace& status_place, std::optional<std::string> helper_binary,
                                 std::uint32_t pid, std::int64_t started_at_ms);

// The whole life of the helper: reads the command line (program path first), and with the
// switch present prepares the process and the status path and serves (`serve`, the server
// routine above outside tests) until a failure, whose text it returns. Without the switch it
// returns success at once, having touched nothing. The platform is built only once the switch is
// found; the process is made per-monitor DPI aware before anything else uses it. The default
// status folders are made (and, when they hold the status file, checked) whether or not a status
// file is given.
using PlatformFactory = std::function<std::expected<std::unique_ptr<os::PlatformInstance>, std::string>()>;
using ServeFunction = std::function<std::string(boost::asio::io_context&, os::Platform&, const StatusPlace&,
                                                std::optional<std::string>, std::uint32_t, std::int64_t)>;
std::expected<void, std::string> run_session_helper(const PlatformFactory& make_platform,
                                                    const std::vector<std::u16string>& arguments,
                                                    const ServeFunction& serve = serve_session_helper);

}  // namespace sh

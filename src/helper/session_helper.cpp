#include "helper/session_helper.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/system/system_error.hpp>

#include "common/text.h"
#include "helper/command_line.h"
#include "helper/network_error_text.h"
#include "helper/request/request_records.h"
#include "helper/routes.h"
#include "helper/state/background_loop.h"
#include "helper/state/helper_state.h"
#include "helper/status_file.h"
#include "http/http_server.h"
#include "http/network_error.h"

namespace sh {
namespace {

// The single-threaded runtime: the calling thread alone runs its scheduler.
std::expected<std::unique_ptr<boost::asio::io_context>, std::string> build_runtime(os::Process& process) {
  try {
    return std::make_unique<boost::asio::io_context>(1);
  } catch (const boost::system::system_error& error) {
    return std::unexpected(network_error_text(process, network_error(error.code())));
  }
}

// A connection holds one descriptor; the rest of the process (the status file, the capture
// back-ends, the system's own) keeps a quarter of the limit, at least 32.
HttpServerOptions server_options(os::Process& process) {
  HttpServerOptions options;
  options.body_limit = kMaxRequestBodyBytes;
  if (const auto limit = process.open_handle_limit()) {
    const std::uint64_t reserve = std::max<std::uint64_t>(32, *limit / 4);
    options.max_connections = static_cast<std::size_t>(*limit > reserve + 8 ? *limit - reserve : 8);
  }
  return options;
}

}  // namespace

std::expected<void, std::string> run_session_helper(const PlatformFactory& make_platform,
                                                    const std::vector<std::u16string>& arguments,
                                                    const ServeFunction& serve) {
  if (!has_session_helper_switch(arguments)) return {};
  auto instance = make_platform();
  if (!instance) return std::unexpected(instance.error());
  os::Platform& platform = (*instance)->platform();
  // One coordinate system for the whole life of the process, set before any window, monitor or
  // capture call: a DPI-unaware process on a scaled display sees logical window and monitor
  // rectangles while GDI and the capture back-ends deliver physical pixels. Where the system
  // refuses (older systems, or an awareness already set), the process goes on as it is; the
  // duplication's opening asks again.
  static_cast<void>(platform.displays.set_process_dpi_awareness_per_monitor_v2());
  const auto requested = requested_status_path(arguments);
  auto default_path = prepare_default_status_path(platform.process);
  if (!default_path) return std::unexpected(default_path.error());
  const std::filesystem::path status_path = requested ? path_from_utf16(*requested) : *default_path;

  const std::uint32_t pid = platform.process.process_id();
  const std::int64_t started_at_ms = unix_time_ms(platform.clock);
  std::optional<std::string> helper_binary;
  if (auto executable = platform.process.executable_path()) helper_binary = utf16_to_utf8_lossy(*executable);

  auto runtime = build_runtime(platform.process);
  if (!runtime) return std::unexpected(runtime.error());
  return std::unexpected(
      serve(**runtime, platform, status_path, std::move(helper_binary), pid, started_at_ms));
}

std::string serve_session_helper(boost::asio::io_context& io, os::Platform& platform,
                                 const std::filesystem::path& status_path,
                                 std::optional<std::string> helper_binary, std::uint32_t pid,
                                 std::int64_t started_at_ms) {
  auto server = HttpServer::bind_loopback(io);
  if (!server) return network_error_text(platform.process, server.error());

  const StatusInfo status{pid, started_at_ms, (*server)->port(), std::move(helper_binary)};
  if (auto written = write_status_file(platform.process, platform.clock, status_path, status); !written) {
    return written.error();
  }
  StatusRefresher status_refresher(platform.process, platform.clock, status_path, status);
  auto status_loop = BackgroundLoop::start(
      platform.clock, [&status_refresher](os::MonotonicTime now) { return status_refresher.refresh(now); });
  if (!status_loop) return status_loop.error();

  HelperState state(platform);
  auto preview_loop = BackgroundLoop::start(
      platform.clock, [&state](os::MonotonicTime now) { return state.preview.refresh(now); });
  if (!preview_loop) return preview_loop.error();
  auto idle_capture_loop = BackgroundLoop::start(
      platform.clock, [&state](os::MonotonicTime now) { return state.wgc.stop_idle_sessions(now); });
  if (!idle_capture_loop) return idle_capture_loop.error();
  Router router;
  register_routes(router, platform, state, status);
  (*server)->serve(router, server_options(platform.process));
  try {
    io.run();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "The server stopped serving";
}

}  // namespace sh

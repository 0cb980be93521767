#include "helper/session_helper.h"

#include <boost/asio/io_context.hpp>
#include <boost/system/system_error.hpp>

#include "common/text.h"
#include "helper/command_line.h"
#include "helper/network_error_text.h"
#include "helper/peer_admission.h"
#include "helper/routes.h"
#include "helper/state/background_loop.h"
#include "helper/state/connection_caps.h"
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
  // rectangles while GDI and the capture back-ends deliver physical pixels. The executable's
  // manifest declares it, so the system refuses this call as already set; the call is for a
  // process the manifest's settings did not reach (an executable built or started without them).
  // Where the system refuses, the process goes on as it is; the duplication's opening asks again.
  static_cast<void>(platform.displays.set_process_dpi_awareness_per_monitor_v2());
  const auto requested = requested_status_path(arguments);
  auto helper_user = read_helper_user(platform.identity);
  if (!helper_user) return std::unexpected(helper_user.error());
  auto default_place = default_status_place(platform.process, *helper_user);
  if (!default_place) return std::unexpected(default_place.error());
  // A folder that someone else planted must not stop a helper told to write elsewhere.
  if (auto ready = prepare_status_folders(platform.process, *default_place);
      !ready && (!requested || !ready.error().unfit)) {
    return std::unexpected(ready.error().text);
  }
  const StatusPlace status_place = requested
                                       ? StatusPlace{path_from_utf16(*requested), {}, std::move(*helper_user)}
                                       : std::move(*default_place);

  const std::uint32_t pid = platform.process.process_id();
  const std::int64_t started_at_ms = unix_time_ms(platform.clock);
  std::optional<std::string> helper_binary;
  if (auto executable = platform.process.executable_path()) helper_binary = utf16_to_utf8_lossy(*executable);

  auto runtime = build_runtime(platform.process);
  if (!runtime) return std::unexpected(runtime.error());
  return std::unexpected(
      serve(**runtime, platform, status_place, std::move(helper_binary), pid, started_at_ms));
}

std::string serve_session_helper(boost::asio::io_context& io, os::Platform& platform,
                                 const StatusPlace& status_place, std::optional<std::string> helper_binary,
                                 std::uint32_t pid, std::int64_t started_at_ms) {
  const auto helper = read_helper_identity(platform);
  if (!helper) return helper.error();
  auto server = HttpServer::bind_loopback(io);
  if (!server) return network_error_text(platform.process, server.error());

  const StatusInfo status{pid, started_at_ms, (*server)->port(), std::move(helper_binary)};
  if (auto written = write_status_file(platform.process, platform.clock, status_place, status); !written) {
    return written.error();
  }
  StatusRefresher status_refresher(platform.process, platform.clock, status_place, status);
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
  HttpServerOptions options = helper_server_options(platform.process.open_handle_limit());
  options.admit_peer = [&platform, &helper](const TcpConnectionEnds& ends) {
    return admit_peer(platform, *helper, ends);
  };
  (*server)->serve(router, options);
  try {
    io.run();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "The server stopped serving";
}

}  // namespace sh

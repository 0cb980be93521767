#include "helper/status_file.h"

#include "common/error_text.h"
#include "helper/thread_start.h"

namespace sh {
namespace {

constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
constexpr std::uint32_t kRefreshIntervalMs = 2000;

}  // namespace

std::int64_t unix_time_ms_from_file_time(std::uint64_t file_time) {
  if (file_time < kUnixEpochAsFileTime) return 0;
  const std::uint64_t since_epoch = file_time - kUnixEpochAsFileTime;
  return static_cast<std::int64_t>(since_epoch / 10'000'000ULL * 1000ULL +
                                   since_epoch % 10'000'000ULL / 10'000ULL);
}

std::int64_t unix_time_ms(os::Process& process) {
  return unix_time_ms_from_file_time(process.precise_system_time());
}

nlohmann::json status_json(os::Process& process, const StatusInfo& info) {
  nlohmann::json status;
  status["helperBinary"] = info.helper_binary ? nlohmann::json(*info.helper_binary) : nlohmann::json(nullptr);
  status["helperEndpoint"] = "http://127.0.0.1:" + std::to_string(info.port);
  status["mode"] = "session_helper";
  status["ok"] = true;
  status["pid"] = info.pid;
  status["port"] = info.port;
  status["ready"] = true;
  status["startedAt"] = info.started_at_ms;
  status["updatedAt"] = unix_time_ms(process);
  return status;
}

std::expected<void, std::string> write_status_file(os::Process& process, const std::filesystem::path& path,
                                                   const StatusInfo& info) {
  if (path.has_parent_path()) {
    if (auto created = process.create_directories(path.parent_path()); !created) {
      return std::unexpected(io_error_text(created.error()));
    }
  }
  const std::string text =
      status_json(process, info).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  if (auto written = process.write_file(path, text); !written) {
    return std::unexpected(io_error_text(written.error()));
  }
  return {};
}

std::expected<void, std::string> start_status_refresher(os::Process& process,
                                                        std::shared_ptr<const void> owner,
                                                        std::filesystem::path path, StatusInfo info) {
  return start_detached_thread(
      [&process, owner = std::move(owner), path = std::move(path), info = std::move(info)] {
        for (;;) {
          (void)write_status_file(process, path, info);
          process.sleep_ms(kRefreshIntervalMs);
        }
      });
}

}  // namespace sh

#include "helper/status_file.h"

#include <nlohmann/json.hpp>

#include "common/compact_json.h"
#include "common/error_text.h"
#include "common/unix_time.h"

namespace sh {

std::int64_t unix_time_ms(os::Clock& clock) {
  return unix_time_ms_from_file_time(clock.precise_system_time());
}

nlohmann::json status_json(os::Clock& clock, const StatusInfo& info) {
  nlohmann::json status;
  status["helperBinary"] = info.helper_binary ? nlohmann::json(*info.helper_binary) : nlohmann::json(nullptr);
  status["helperEndpoint"] = "http://127.0.0.1:" + std::to_string(info.port);
  status["mode"] = "session_helper";
  status["ok"] = true;
  status["pid"] = info.pid;
  status["port"] = info.port;
  status["ready"] = true;
  status["startedAt"] = info.started_at_ms;
  status["updatedAt"] = unix_time_ms(clock);
  return status;
}

StatusText::StatusText(os::Clock& clock, const StatusInfo& info) : clock_(&clock) {
  nlohmann::json status = status_json(clock, info);
  status.erase("updatedAt");
  std::string head = to_compact_json(status);
  head.pop_back();
  head += R"(,"updatedAt":)";
  head_ = std::make_shared<const std::string>(std::move(head));
}

std::string StatusText::tail_now() const {
  std::string tail = std::to_string(unix_time_ms(*clock_));
  tail += '}';
  return tail;
}

std::expected<void, std::string> write_status_file(os::Process& process, os::Clock& clock,
                                                   const StatusPlace& place, const StatusInfo& info) {
  if (auto ready = prepare_status_folders(process, place); !ready) return std::unexpected(ready.error().text);
  const std::string text =
      status_json(clock, info).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // Named for this process, so that two helpers told the same path never write into one file.
  std::filesystem::path temporary = place.path;
  temporary += "." + std::to_string(process.process_id()) + ".tmp";
  if (auto replaced =
          process.replace_file(place.path, temporary, text, status_access_list(place.helper_user));
      !replaced) {
    return std::unexpected(io_error_text(replaced.error()));
  }
  return {};
}

StatusRefresher::StatusRefresher(os::Process& process, os::Clock& clock, StatusPlace place, StatusInfo info)
    : process_(process), clock_(clock), place_(std::move(place)), info_(std::move(info)) {}

os::MonotonicTime StatusRefresher::refresh(os::MonotonicTime now) {
  static_cast<void>(write_status_file(process_, clock_, place_, info_));
  return now + kInterval;
}

}  // namespace sh

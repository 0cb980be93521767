#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "helper/status_folder.h"
#include "os/clock.h"
#include "os/process.h"

namespace sh {

// What the status file and /healthz report. Filled once and never changed.
struct StatusInfo {
  std::uint32_t pid = 0;
  std::int64_t started_at_ms = 0;
  std::uint16_t port = 0;
  std::optional<std::string> helper_binary;
};

// Whole milliseconds since the Unix epoch from the precise system time; 0 before the epoch.
std::int64_t unix_time_ms(os::Clock& clock);

// The status object; `updatedAt` is stamped now.
nlohmann::json status_json(os::Clock& clock, const StatusInfo& info);

// The compact text of `status_json`, as /healthz sends it: everything but `updatedAt` is written
// once and shared by every reply, so a request only writes the time.
class StatusText {
 public:
  StatusText(os::Clock& clock, const StatusInfo& info);
  // The object up to the value of `updatedAt`, which sorts last: the same text for every request.
  const std::shared_ptr<const std::string>& head() const { return head_; }
  // The rest of the object stamped now: the time and the closing brace, a short text.
  std::string tail_now() const;
  // The whole text stamped now.
  std::string now() const { return *head_ + tail_now(); }

 private:
  os::Clock* clock_;
  std::shared_ptr<const std::string> head_;
};

// Readies the file's folders (prepare_status_folders) and puts the pretty status object at the
// status path in one step, through a new file of this process beside it, so that a reader sees
// the old file or the new one, whole. Whatever stands at the path is never opened; when the
// system refuses the replacement, the old file stays.
std::expected<void, std::string> write_status_file(os::Process& process, os::Clock& clock,
                                                   const StatusPlace& place, const StatusInfo& info);

// The status refresher's work: the file rewritten every 2 seconds for the life of the process.
class StatusRefresher {
 public:
  static constexpr std::chrono::milliseconds kInterval{2000};

  StatusRefresher(os::Process& process, os::Clock& clock, StatusPlace place, StatusInfo info);

  // One round at `now`: rewrites the file, recreating its folders, unless one has become unfit;
  // a failure is left for the next round to mend. Returns when the next round is due.
  os::MonotonicTime refresh(os::MonotonicTime now);

 private:
  os::Process& process_;
  os::Clock& clock_;
  StatusPlace place_;
  StatusInfo info_;
};

}  // namespace sh

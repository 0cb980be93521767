#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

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
std::int64_t unix_time_ms(os::Process& process);
std::int64_t unix_time_ms_from_file_time(std::uint64_t file_time);

// The status object; `updatedAt` is stamped now.
nlohmann::json status_json(os::Process& process, const StatusInfo& info);

// Creates the file's folder when missing and replaces the file with the pretty status object.
std::expected<void, std::string> write_status_file(os::Process& process, const std::filesystem::path& path,
                                                   const StatusInfo& info);

// Starts the thread that rewrites the status file every 2 seconds for the life of the process.
// `owner` keeps `process` alive for the thread, which outlives every other owner.
std::expected<void, std::string> start_status_refresher(os::Process& process,
                                                        std::shared_ptr<const void> owner,
                                                        std::filesystem::path path, StatusInfo info);

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "os/types.h"

namespace sh::os {

// The running process and its file system. Thread-safe: the status refresher and the runtime
// thread call into it at the same time.
class Process {
 public:
  virtual ~Process() = default;

  virtual std::uint32_t process_id() = 0;
  // The system temporary directory as the platform reports it.
  virtual std::expected<std::filesystem::path, OsError> temp_directory() = 0;
  // The running executable's path, as UTF-16 units (possibly with unpaired surrogates).
  virtual std::optional<std::u16string> executable_path() = 0;
  // An environment variable; absent when unset or not valid Unicode.
  virtual std::optional<std::u16string> environment_variable(std::u16string_view name) = 0;
  // The most files and sockets the process may hold open at once, when the system sets such a
  // small limit (Linux: the soft RLIMIT_NOFILE); none on Windows, where sockets are not counted so.
  virtual std::optional<std::uint64_t> open_handle_limit() = 0;
  // The system's message for a Win32 error code (Linux: an errno value), or empty.
  virtual std::string system_message(std::uint32_t code) = 0;

  // Creates a folder and its missing parents; an existing folder is no error.
  virtual std::expected<void, OsError> create_directories(const std::filesystem::path& path) = 0;
  // Replaces a file's content: create-or-truncate, sharing read, write and delete with others.
  virtual std::expected<void, OsError> write_file(const std::filesystem::path& path,
                                                  std::string_view bytes) = 0;
};

}  // namespace sh::os

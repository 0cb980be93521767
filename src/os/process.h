#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_access.h"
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
  // CreateDirectoryW with `access` as the new folder's whole access list, protected from what the
  // folder above passes on and passed on to what the folder will hold: true when the folder was
  // made, false when something stands at the path already.
  virtual std::expected<bool, OsError> create_directory(const std::filesystem::path& path,
                                                        const std::vector<AccessGrant>& access) = 0;
  // The folder's reparse-point attribute, owner and allow entries, read through a handle that
  // does not follow a link (GetFileInformationByHandle, GetSecurityInfo).
  virtual std::expected<FolderSecurity, OsError> folder_security(const std::filesystem::path& path) = 0;
  // SetSecurityInfo: the folder's access list becomes `access`, protected as by create_directory.
  virtual std::expected<void, OsError> set_folder_access(const std::filesystem::path& path,
                                                         const std::vector<AccessGrant>& access) = 0;
  // Puts `bytes` at `path` at once, so that a reader sees the old file or the new one, whole.
  // The bytes go into `temporary`, beside it, always created new (CREATE_NEW, never through an
  // existing file or link; one left there is removed first), with `access` as its protected
  // access list; then `temporary` replaces `path` in one step (SetFileInformationByHandle with
  // FileRenameInfoEx, replace-if-exists and POSIX semantics, else MoveFileExW with
  // MOVEFILE_REPLACE_EXISTING), whatever stood at `path`, which is never opened. When the
  // system refuses the replacement, `temporary` is removed and `path` stays as it was.
  virtual std::expected<void, OsError> replace_file(const std::filesystem::path& path,
                                                    const std::filesystem::path& temporary,
                                                    std::string_view bytes,
                                                    const std::vector<AccessGrant>& access) = 0;
};

}  // namespace sh::os

#pragma once

#include "os/process.h"

namespace sh::win32 {

class Win32Process final : public os::Process {
 public:
  std::uint32_t process_id() override;
  std::expected<std::filesystem::path, OsError> temp_directory() override;
  std::optional<std::u16string> executable_path() override;
  std::optional<std::u16string> environment_variable(std::u16string_view name) override;
  std::optional<std::uint64_t> open_handle_limit() override { return std::nullopt; }
  std::string system_message(std::uint32_t code) override;
  std::expected<void, OsError> create_directories(const std::filesystem::path& path) override;
  std::expected<bool, OsError> create_directory(const std::filesystem::path& path,
                                                const std::vector<os::AccessGrant>& access) override;
  std::expected<os::FolderSecurity, OsError> folder_security(const std::filesystem::path& path) override;
  std::expected<void, OsError> set_folder_access(const std::filesystem::path& path,
                                                 const std::vector<os::AccessGrant>& access) override;
  std::expected<void, OsError> replace_file(const std::filesystem::path& path,
                                            const std::filesystem::path& temporary, std::string_view bytes,
                                            const std::vector<os::AccessGrant>& access) override;
};

// The system's message for a Win32 code or HRESULT, as UTF-8; empty when it has none.
std::string format_system_message(std::uint32_t code);
// An OsError for a Win32 code (GetLastError) with its message.
OsError last_error(std::uint32_t code);
// A failed call that returned the HRESULT `result`, with its message.
os::FailedCall failed_call(std::string call, std::uint32_t result);

}  // namespace sh::win32

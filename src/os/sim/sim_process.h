#pragma once

#include "os/process.h"

namespace sh::sim {

// The native build's process facility: the real Linux process and file system. Access lists
// become mode bits: the grant to the process's own user gives the owner's, the grant to Users
// those of the group and of everyone else; a folder's mode bits read back as allow entries for
// its owner, its group and everyone.
class SimProcess final : public os::Process {
 public:
  std::uint32_t process_id() override;
  std::expected<std::filesystem::path, OsError> temp_directory() override;
  std::optional<std::u16string> executable_path() override;
  std::optional<std::u16string> environment_variable(std::u16string_view name) override;
  std::optional<std::uint64_t> open_handle_limit() override;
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

}  // namespace sh::sim

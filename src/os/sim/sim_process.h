#pragma once

#include "os/process.h"

namespace sh::sim {

// The native build's process facility: the real Linux process and file system.
class SimProcess final : public os::Process {
 public:
  std::uint32_t process_id() override;
  std::expected<std::filesystem::path, OsError> temp_directory() override;
  std::optional<std::u16string> executable_path() override;
  std::optional<std::u16string> environment_variable(std::u16string_view name) override;
  std::optional<std::uint64_t> open_handle_limit() override;
  std::string system_message(std::uint32_t code) override;
  std::expected<void, OsError> create_directories(const std::filesystem::path& path) override;
  std::expected<void, OsError> write_file(const std::filesystem::path& path, std::string_view bytes) override;
};

}  // namespace sh::sim

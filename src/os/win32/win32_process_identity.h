#pragma once

#include "os/process_identity.h"

namespace sh::win32 {

class Win32ProcessIdentity final : public os::ProcessIdentity {
 public:
  std::expected<std::optional<os::TcpConnectionOwner>, OsError> tcp_connection_owner(
      const Ipv4Endpoint& local, const Ipv4Endpoint& remote) override;
  std::expected<std::optional<std::uint64_t>, os::FailedCall> process_creation_time(
      std::uint32_t process_id) override;
  std::expected<std::optional<std::string>, os::FailedCall> process_user(std::uint32_t process_id) override;
  std::expected<std::string, os::FailedCall> current_process_user() override;
  std::expected<std::uint32_t, os::FailedCall> parent_process_id() override;
  std::expected<std::vector<os::RunningService>, os::FailedCall> running_services() override;
};

}  // namespace sh::win32

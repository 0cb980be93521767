#pragma once

#include "os/process_identity.h"
#include "os/sim/sim_connection_table.h"
#include "os/sim/sim_desktop.h"

namespace sh::sim {

class SimProcessIdentity final : public os::ProcessIdentity {
 public:
  explicit SimProcessIdentity(SimDesktop& desktop) : desktop_(desktop) {}

  std::expected<std::optional<os::TcpConnectionOwner>, OsError> tcp_connection_owner(
      const Ipv4Endpoint& local, const Ipv4Endpoint& remote) override;
  std::expected<std::optional<std::uint64_t>, os::FailedCall> process_creation_time(
      std::uint32_t process_id) override;
  std::expected<std::optional<std::string>, os::FailedCall> process_user(std::uint32_t process_id) override;
  std::expected<std::string, os::FailedCall> current_process_user() override;
  std::expected<std::uint32_t, os::FailedCall> parent_process_id() override;
  std::expected<std::vector<os::RunningService>, os::FailedCall> running_services() override;

 private:
  SimDesktop& desktop_;
  LinuxSocketTable socket_table_;
};

// The Linux name of user id `uid` as a security identifier ("S-1-22-1-N").
std::string linux_user_sid(std::uint32_t uid);
// The same for group id `gid` ("S-1-22-2-N").
std::string linux_group_sid(std::uint32_t gid);

}  // namespace sh::sim

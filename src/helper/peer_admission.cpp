#include "helper/peer_admission.h"

#include <algorithm>

#include "capture/failed_call_text.h"
#include "common/error_text.h"
#include "common/setting_text.h"

namespace sh {
namespace {

std::unexpected<std::string> refuse(std::string reason) {
  return std::unexpected("Not allowed to connect: " + std::move(reason));
}

std::string process_text(std::uint32_t process_id) {
  return "process " + std::to_string(process_id);
}

bool is_admitted_user(std::string_view user, const HelperIdentity& helper) {
  return user == helper.user || user == os::kLocalSystem;
}

// The connection's row in the system's table, looked for once more when it is missing: the
// table may not show a connection at once. A row without a process (id 0) names no one.
std::expected<os::TcpConnectionOwner, std::string> connection_owner(os::ProcessIdentity& identity,
                                                                    const TcpConnectionEnds& ends) {
  constexpr int kReads = 2;
  for (int read = 0; read < kReads; ++read) {
    auto owner = identity.tcp_connection_owner(ends.remote, ends.local);
    if (!owner) {
      return std::unexpected("the connection table cannot be read: " + io_error_text(owner.error()));
    }
    if (*owner && (*owner)->process_id != 0u) return **owner;
  }
  return std::unexpected(std::string("no process owns the connection"));
}

// A service runs in this process and only there: services that share a process (as in
// svchost.exe) or run for each signed-in user act for whoever asks them.
bool runs_own_service(const std::vector<os::RunningService>& services, std::uint32_t process_id) {
  bool own = false;
  for (const os::RunningService& service : services) {
    if (service.process_id != process_id) continue;
    if ((service.service_type & (os::kServiceWin32ShareProcess | os::kServiceUserService)) != 0) return false;
    own = own || (service.service_type & os::kServiceWin32OwnProcess) != 0;
  }
  return own;
}

std::expected<void, std::string> admit_process(os::Platform& platform, const HelperIdentity& helper,
                                               std::uint32_t process_id, std::uint64_t accepted_at) {
  os::ProcessIdentity& identity = platform.identity;
  const auto created = identity.process_creation_time(process_id);
  if (!created) {
    return refuse(process_text(process_id) + " cannot be identified: " + failed_call_text(created.error()));
  }
  if (*created) {
    // Its id was reused after the connection's own process ended.
    if (**created > accepted_at) {
      return refuse(process_text(process_id) + " was created after the connection");
    }
    if (helper.parent == ProcessMark{process_id, **created}) return {};
  }
  const auto user = identity.process_user(process_id);
  if (user && *user && is_admitted_user(**user, helper)) return {};
  const auto services = identity.running_services();
  if (!services) return refuse("the services cannot be listed: " + failed_call_text(services.error()));
  if (runs_own_service(*services, process_id)) return {};
  if (!user) {
    return refuse(process_text(process_id) + " cannot be identified: " + failed_call_text(user.error()));
  }
  if (!*user) return refuse(process_text(process_id) + " may not be read and runs no service of its own");
  return refuse(process_text(process_id) + " runs as another user, " + **user);
}

// The process that started the helper, when its creation and the helper's can be read and its
// came first: a younger process with its id is not it.
std::optional<ProcessMark> read_parent(os::Platform& platform) {
  os::ProcessIdentity& identity = platform.identity;
  const auto parent = identity.parent_process_id();
  if (!parent) return std::nullopt;
  const auto parent_created = identity.process_creation_time(*parent);
  const auto own_created = identity.process_creation_time(platform.process.process_id());
  if (!parent_created || !*parent_created || !own_created || !*own_created ||
      **parent_created > **own_created) {
    return std::nullopt;
  }
  return ProcessMark{*parent, **parent_created};
}

}  // namespace

std::expected<std::string, std::string> read_helper_user(os::ProcessIdentity& identity) {
  auto user = identity.current_process_user();
  if (!user) {
    return std::unexpected("The helper's own user cannot be read: " + failed_call_text(user.error()));
  }
  return std::move(*user);
}

std::expected<HelperIdentity, std::string> read_helper_identity(os::Platform& platform) {
  auto user = read_helper_user(platform.identity);
  if (!user) return std::unexpected(user.error());
  return HelperIdentity{std::move(*user), read_parent(platform)};
}

std::expected<void, std::string> admit_peer(os::Platform& platform, const HelperIdentity& helper,
                                            const TcpConnectionEnds& ends) {
  if (setting_enabled(platform.process.environment_variable(kAllowOtherUsersVariable))) return {};
  const std::uint64_t accepted_at = platform.clock.precise_system_time();
  const auto owner = connection_owner(platform.identity, ends);
  if (!owner) return refuse(owner.error());
  if (owner->user && is_admitted_user(*owner->user, helper)) return {};
  if (owner->process_id) return admit_process(platform, helper, *owner->process_id, accepted_at);
  return refuse(owner->user ? "the connection belongs to another user, " + *owner->user
                            : std::string("no process owns the connection"));
}

}  // namespace sh

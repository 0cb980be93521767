#include "os/sim/sim_process_identity.h"

#include <unistd.h>

#include <mutex>

#include "os/sim/sim_connection_table.h"

namespace sh::sim {
namespace {

// One answer of a scripted process, or what OpenProcess answers for an id that names none.
template <class T>
std::expected<T, os::FailedCall> scripted_answer(SimDesktop& desktop, std::uint32_t process_id,
                                                 std::expected<T, os::FailedCall> SimProcessRecord::*answer) {
  std::lock_guard lock(desktop.mutex);
  const auto& processes = desktop.identity.processes;
  const auto found = processes.find(process_id);
  if (found == processes.end()) {
    return std::unexpected(os::FailedCall{"OpenProcess", OsError{87, false, "The parameter is incorrect."}});
  }
  return found->second.*answer;
}

}  // namespace

std::string linux_user_sid(std::uint32_t uid) {
  return "S-1-22-1-" + std::to_string(uid);
}

std::string linux_group_sid(std::uint32_t gid) {
  return "S-1-22-2-" + std::to_string(gid);
}

std::expected<std::optional<os::TcpConnectionOwner>, OsError> SimProcessIdentity::tcp_connection_owner(
    const Ipv4Endpoint& local, const Ipv4Endpoint& remote) {
  {
    std::lock_guard lock(desktop_.mutex);
    SimIdentityState& state = desktop_.identity;
    ++state.table_reads;
    if (state.table_error) return std::unexpected(*state.table_error);
    if (state.rows_missing_for_reads > 0) {
      --state.rows_missing_for_reads;
      return std::nullopt;
    }
    if (state.connection_owners) {
      const auto found = state.connection_owners->find(local.port);
      if (found == state.connection_owners->end()) return std::nullopt;
      return found->second;
    }
  }
  const auto uid = socket_table_.connection_owner_uid(local, remote);
  if (!uid) return std::unexpected(uid.error());
  if (!*uid) return std::nullopt;
  return os::TcpConnectionOwner{std::nullopt, linux_user_sid(**uid)};
}

std::expected<std::optional<std::uint64_t>, os::FailedCall> SimProcessIdentity::process_creation_time(
    std::uint32_t process_id) {
  return scripted_answer(desktop_, process_id, &SimProcessRecord::created);
}

std::expected<std::optional<std::string>, os::FailedCall> SimProcessIdentity::process_user(
    std::uint32_t process_id) {
  return scripted_answer(desktop_, process_id, &SimProcessRecord::user);
}

std::expected<std::string, os::FailedCall> SimProcessIdentity::current_process_user() {
  std::lock_guard lock(desktop_.mutex);
  const auto& own_user = desktop_.identity.own_user;
  if (own_user) return *own_user;
  return linux_user_sid(::geteuid());
}

std::expected<std::uint32_t, os::FailedCall> SimProcessIdentity::parent_process_id() {
  std::lock_guard lock(desktop_.mutex);
  return desktop_.identity.parent;
}

std::expected<std::vector<os::RunningService>, os::FailedCall> SimProcessIdentity::running_services() {
  std::lock_guard lock(desktop_.mutex);
  return desktop_.identity.services;
}

}  // namespace sh::sim

#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/process_identity.h"

namespace sh::sim {

// A scripted process: when it was created and who it runs as, or how the system refuses to say.
// An empty value is access denied.
struct SimProcessRecord {
  std::expected<std::optional<std::uint64_t>, os::FailedCall> created = std::optional<std::uint64_t>(0);
  std::expected<std::optional<std::string>, os::FailedCall> user = std::optional<std::string>();
};

// Who stands behind connections and who the helper is. What is not scripted comes from the
// real Linux system: a connection's owner from the kernel's socket table (by user only) and the
// process's own user from its effective user id.
struct SimIdentityState {
  // Connection owners by the client's port; none reads the real table.
  std::optional<std::map<std::uint16_t, os::TcpConnectionOwner>> connection_owners;
  // The next this many table reads find no row.
  std::uint32_t rows_missing_for_reads = 0;
  std::optional<OsError> table_error;
  std::uint32_t table_reads = 0;
  // A process that is not listed cannot be opened.
  std::map<std::uint32_t, SimProcessRecord> processes;
  // none: the real effective user
  std::optional<std::expected<std::string, os::FailedCall>> own_user;
  std::expected<std::uint32_t, os::FailedCall> parent = 0;
  std::expected<std::vector<os::RunningService>, os::FailedCall> services = std::vector<os::RunningService>{};
};

}  // namespace sh::sim

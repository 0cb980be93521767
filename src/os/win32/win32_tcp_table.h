#pragma once

#include <cstdint>
#include <expected>
#include <optional>

#include "common/os_error.h"
#include "common/tcp_connection.h"

namespace sh::win32 {

// The process that owns the connection whose local end is `local` and remote end `remote`, from
// the system's IPv4 connection table, or its IPv6 one for an IPv6 socket connected to an
// IPv4-mapped address; none when neither has such a row.
std::expected<std::optional<std::uint32_t>, OsError> tcp_connection_owner_pid(const Ipv4Endpoint& local,
                                                                              const Ipv4Endpoint& remote);

}  // namespace sh::win32

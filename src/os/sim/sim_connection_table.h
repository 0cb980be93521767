#pragma once

#include <cstdint>
#include <expected>
#include <optional>

#include "common/os_error.h"
#include "common/tcp_connection.h"

namespace sh::sim {

// The user id that owns the IPv4 TCP connection whose local end is `local` and remote end
// `remote`, asked of Linux's socket table by that one connection (a sock_diag query over
// netlink); none when the system has no such connection.
std::expected<std::optional<std::uint32_t>, OsError> linux_connection_owner_uid(const Ipv4Endpoint& local,
                                                                                const Ipv4Endpoint& remote);

}  // namespace sh::sim

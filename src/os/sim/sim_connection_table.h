#pragma once

#include <cstdint>
#include <expected>
#include <optional>

#include "common/os_error.h"
#include "common/tcp_connection.h"
#include "os/sim/sim_owned_descriptor.h"

namespace sh::sim {

// Linux's socket table, asked by one connection at a time (sock_diag queries over netlink). Its
// netlink socket is opened once, when it is made: a server out of descriptors must still be able
// to tell who connected to it in the place it freed. Where that opening failed, each query opens
// a socket of its own. One thread at a time.
class LinuxSocketTable {
 public:
  LinuxSocketTable();

  // The user id that owns the IPv4 TCP connection whose local end is `local` and remote end
  // `remote`; none when the system has no such connection.
  std::expected<std::optional<std::uint32_t>, OsError> connection_owner_uid(const Ipv4Endpoint& local,
                                                                            const Ipv4Endpoint& remote);

 private:
  OwnedDescriptor kept_;
  std::uint32_t sequence_ = 0;
};

}  // namespace sh::sim

#include "os/sim/sim_connection_table.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "os/sim/sim_errno_error.h"
#include "os/sim/sim_owned_descriptor.h"

namespace sh::sim {
namespace {

// The connection's own entry, not a listing of all: /proc/net/tcp walks the whole socket hash
// table at each read, some 16 ms on a large machine however few connections there are.
struct ExactQuery {
  nlmsghdr header;
  inet_diag_req_v2 request;
};

ExactQuery exact_query(const Ipv4Endpoint& local, const Ipv4Endpoint& remote, std::uint32_t sequence) {
  ExactQuery query{};
  query.header.nlmsg_len = sizeof(query);
  query.header.nlmsg_seq = sequence;
  query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  query.header.nlmsg_flags = NLM_F_REQUEST;
  query.request.sdiag_family = AF_INET;
  query.request.sdiag_protocol = IPPROTO_TCP;
  query.request.idiag_states = ~0u;
  query.request.id.idiag_sport = htons(local.port);
  query.request.id.idiag_dport = htons(remote.port);
  query.request.id.idiag_src[0] = htonl(local.address);
  query.request.id.idiag_dst[0] = htonl(remote.address);
  query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return query;
}

int open_diag_socket() {
  return ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
}

}  // namespace

LinuxSocketTable::LinuxSocketTable() : kept_(open_diag_socket()) {}

std::expected<std::optional<std::uint32_t>, OsError> LinuxSocketTable::connection_owner_uid(
    const Ipv4Endpoint& local, const Ipv4Endpoint& remote) {
  const OwnedDescriptor own(kept_.get() < 0 ? open_diag_socket() : -1);
  const int diag = kept_.get() < 0 ? own.get() : kept_.get();
  if (diag < 0) return std::unexpected(errno_error(errno));
  const ExactQuery query = exact_query(local, remote, ++sequence_);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diag, &query, sizeof(query), 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel)) <
      0) {
    return std::unexpected(errno_error(errno));
  }
  alignas(nlmsghdr) char answer[1024];
  const nlmsghdr* header = nullptr;
  // An answer to an earlier query that failed before reading it may still wait: skip it.
  for (;;) {
    const ssize_t received = ::recv(diag, answer, sizeof(answer), 0);
    if (received < 0) return std::unexpected(errno_error(errno));
    header = reinterpret_cast<const nlmsghdr*>(answer);
    if (!NLMSG_OK(header, static_cast<unsigned>(received))) return std::unexpected(errno_error(EPROTO));
    if (header->nlmsg_seq == sequence_) break;
  }
  if (header->nlmsg_type == NLMSG_ERROR) {
    const int code = -static_cast<const nlmsgerr*>(NLMSG_DATA(header))->error;
    if (code == ENOENT) return std::nullopt;
    return std::unexpected(errno_error(code));
  }
  if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
    return std::unexpected(errno_error(EPROTO));
  }
  return static_cast<const inet_diag_msg*>(NLMSG_DATA(header))->idiag_uid;
}

}  // namespace sh::sim

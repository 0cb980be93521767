#include "os/win32/win32_tcp_table.h"

#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

#include "os/win32/win32_process.h"

namespace sh::win32 {
namespace {

// The rows of connections (not listeners) of one address family with their owning processes.
// The table may grow between the call that sizes it and the one that reads it: the buffer grows
// a few times, then the read fails.
std::expected<std::vector<std::byte>, OsError> connection_table(ULONG family) {
  constexpr int kAttempts = 4;
  DWORD size = 16 * 1024;
  std::vector<std::byte> buffer;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    buffer.resize(size);
    const DWORD result =
        GetExtendedTcpTable(buffer.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_CONNECTIONS, 0);
    if (result == NO_ERROR) return buffer;
    if (result != ERROR_INSUFFICIENT_BUFFER) return std::unexpected(last_error(result));
    size += size / 4;
  }
  return std::unexpected(last_error(ERROR_INSUFFICIENT_BUFFER));
}

// A port as a row holds it: in network byte order in the low 16 bits.
std::uint16_t row_port(DWORD port) {
  return ntohs(static_cast<u_short>(port));
}

bool is_end(DWORD address, DWORD port, const Ipv4Endpoint& end) {
  return ntohl(address) == end.address && row_port(port) == end.port;
}

// An IPv4-mapped IPv6 address (::ffff:a.b.c.d) holding `end`'s address.
bool is_mapped_end(std::span<const UCHAR, 16> address, DWORD port, const Ipv4Endpoint& end) {
  constexpr std::array<UCHAR, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  std::uint32_t ipv4 = 0;
  std::memcpy(&ipv4, address.data() + kMappedPrefix.size(), sizeof(ipv4));
  return std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin()) &&
         ntohl(ipv4) == end.address && row_port(port) == end.port;
}

}  // namespace

std::expected<std::optional<std::uint32_t>, OsError> tcp_connection_owner_pid(const Ipv4Endpoint& local,
                                                                              const Ipv4Endpoint& remote) {
  const auto ipv4 = connection_table(AF_INET);
  if (!ipv4) return std::unexpected(ipv4.error());
  const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(ipv4->data());
  for (const MIB_TCPROW_OWNER_PID& row : std::span(table->table, table->dwNumEntries)) {
    if (is_end(row.dwLocalAddr, row.dwLocalPort, local) &&
        is_end(row.dwRemoteAddr, row.dwRemotePort, remote)) {
      return row.dwOwningPid;
    }
  }
  // A system without IPv6 has no such table, and so no such row.
  const auto ipv6 = connection_table(AF_INET6);
  if (!ipv6) return std::nullopt;
  const auto* table6 = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(ipv6->data());
  for (const MIB_TCP6ROW_OWNER_PID& row : std::span(table6->table, table6->dwNumEntries)) {
    if (is_mapped_end(row.ucLocalAddr, row.dwLocalPort, local) &&
        is_mapped_end(row.ucRemoteAddr, row.dwRemotePort, remote)) {
      return row.dwOwningPid;
    }
  }
  return std::nullopt;
}

}  // namespace sh::win32

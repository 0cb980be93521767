#pragma once

#include <cstdint>

namespace sh {

// One end of an IPv4 TCP connection: the address in host byte order (127.0.0.1 is 0x7F000001)
// and the port.
struct Ipv4Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  friend bool operator==(const Ipv4Endpoint&, const Ipv4Endpoint&) = default;
};

// An accepted connection as the server sees it: `local` is the server's end, `remote` the
// client's.
struct TcpConnectionEnds {
  Ipv4Endpoint local;
  Ipv4Endpoint remote;
};

}  // namespace sh

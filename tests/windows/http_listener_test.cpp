// The helper's loopback listener against the real system (run under Wine).
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "http/http_server.h"

namespace sh {
namespace {

// While the helper listens, no other socket binds its address and port, not even one that asks
// to share it.
TEST(HttpListenerTest, KeepsItsAddressToItself) {
  boost::asio::io_context io(1);
  const auto server = HttpServer::bind_loopback(io);
  ASSERT_TRUE(server.has_value()) << server.error().message;
  const SOCKET other = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_NE(other, INVALID_SOCKET);
  const BOOL share = TRUE;
  ASSERT_EQ(setsockopt(other, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&share), sizeof(share)),
            0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons((*server)->port());
  EXPECT_NE(bind(other, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  closesocket(other);
}

}  // namespace
}  // namespace sh

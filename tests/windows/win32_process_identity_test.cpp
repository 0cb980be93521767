// Who stands behind a loopback connection, and who this process is, against the real system (run
// under Wine, where every Windows process runs as the prefix's one user).
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <memory>

#include "helper/peer_admission.h"
#include "os/win32/win32_process_identity.h"

namespace sh::win32 {
namespace {

struct SocketCloser {
  void operator()(SOCKET* socket) const {
    closesocket(*socket);
    delete socket;
  }
};
using OwnedSocket = std::unique_ptr<SOCKET, SocketCloser>;

OwnedSocket tcp_socket() {
  return OwnedSocket(new SOCKET(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
}

Ipv4Endpoint end_of(SOCKET socket, bool local) {
  sockaddr_in address{};
  int size = sizeof(address);
  const int got = local ? getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size)
                        : getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size);
  EXPECT_EQ(got, 0);
  return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

// Winsock, started before the fixture's sockets are made and cleaned up after they are closed.
struct WinsockSession {
  WinsockSession() { started = WSAStartup(MAKEWORD(2, 2), &data) == 0; }
  ~WinsockSession() {
    if (started) WSACleanup();
  }
  WSADATA data{};
  bool started = false;
};

// A loopback connection within this process: its server end and its client end.
class LoopbackConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(winsock_.started);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(*listener_, reinterpret_cast<const sockaddr*>(&any), sizeof(any)), 0);
    ASSERT_EQ(listen(*listener_, 1), 0);
    sockaddr_in server{};
    int size = sizeof(server);
    ASSERT_EQ(getsockname(*listener_, reinterpret_cast<sockaddr*>(&server), &size), 0);
    ASSERT_EQ(connect(*client_, reinterpret_cast<const sockaddr*>(&server), sizeof(server)), 0);
    accepted_ = OwnedSocket(new SOCKET(accept(*listener_, nullptr, nullptr)));
    ASSERT_NE(*accepted_, INVALID_SOCKET);
    // Wine connects and accepts in its server process and names a Windows process as a socket's
    // owner only once that process has used the socket: a byte each way does.
    for (const auto& [from, to] : {std::pair{*client_, *accepted_}, std::pair{*accepted_, *client_}}) {
      char byte = 'x';
      ASSERT_EQ(send(from, &byte, 1, 0), 1);
      ASSERT_EQ(recv(to, &byte, 1, 0), 1);
    }
  }

  WinsockSession winsock_;
  OwnedSocket listener_ = tcp_socket();
  OwnedSocket client_ = tcp_socket();
  OwnedSocket accepted_;
  Win32ProcessIdentity identity_;
};

// The helper looks up the client's row: its local end is the connection's remote end.
TEST_F(LoopbackConnection, TheConnectionTableNamesTheClientsProcess) {
  const TcpConnectionEnds ends{end_of(*accepted_, true), end_of(*accepted_, false)};
  const auto owner = identity_.tcp_connection_owner(ends.remote, ends.local);
  ASSERT_TRUE(owner.has_value()) << owner.error().message;
  ASSERT_TRUE(owner->has_value());
  EXPECT_EQ((*owner)->process_id, GetCurrentProcessId());
  const auto none = identity_.tcp_connection_owner(ends.remote, {ends.local.address, 1});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
}

// The helper's rule with the real facilities: a process of the helper's own user is served.
TEST_F(LoopbackConnection, AdmitsAProcessOfTheHelpersUser) {
  auto platform = os::make_platform();
  ASSERT_TRUE(platform.has_value());
  const auto helper = read_helper_identity((*platform)->platform());
  ASSERT_TRUE(helper.has_value()) << helper.error();
  const TcpConnectionEnds ends{end_of(*accepted_, true), end_of(*accepted_, false)};
  const auto admitted = admit_peer((*platform)->platform(), *helper, ends);
  EXPECT_TRUE(admitted.has_value()) << admitted.error();
}

TEST(Win32ProcessIdentityTest, ThisProcessRunsAsItsTokensUserSinceItWasCreated) {
  Win32ProcessIdentity identity;
  const auto own = identity.current_process_user();
  ASSERT_TRUE(own.has_value()) << own.error().error.message;
  EXPECT_EQ(own->rfind("S-1-5-", 0), 0u) << *own;
  const auto user = identity.process_user(GetCurrentProcessId());
  ASSERT_TRUE(user.has_value()) << user.error().error.message;
  EXPECT_EQ(*user, std::optional<std::string>(*own));

  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const auto created = identity.process_creation_time(GetCurrentProcessId());
  ASSERT_TRUE(created.has_value() && created->has_value());
  EXPECT_GT(**created, 0u);
  EXPECT_LE(**created, (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

TEST(Win32ProcessIdentityTest, AnIdOfNoProcessCannotBeOpened) {
  Win32ProcessIdentity identity;
  const auto created = identity.process_creation_time(0xFFFFFFF0);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().call, "OpenProcess");
  EXPECT_EQ(created.error().error.code, static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER));
}

TEST(Win32ProcessIdentityTest, FindsTheParentAndTheRunningServices) {
  Win32ProcessIdentity identity;
  const auto parent = identity.parent_process_id();
  ASSERT_TRUE(parent.has_value()) << parent.error().error.message;
  EXPECT_NE(*parent, GetCurrentProcessId());
  const auto services = identity.running_services();
  ASSERT_TRUE(services.has_value()) << services.error().call << ": " << services.error().error.message;
  for (const os::RunningService& service : *services) EXPECT_NE(service.process_id, 0u);
}

}  // namespace
}  // namespace sh::win32

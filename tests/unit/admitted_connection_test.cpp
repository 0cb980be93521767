#include "http/admitted_connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "helper/peer_admission.h"
#include "os/sim/sim_process_identity.h"
#include "support/http_test_client.h"
#include "support/scoped_environment.h"
#include "support/sim_fixture.h"
#include "support/test_server.h"

namespace sh::testing {
namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
const std::string kProbe = "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Counts the connections asked about and the requests routed; refuses with `refusal` when set.
class Gate {
 public:
  explicit Gate(std::optional<std::string> refusal = std::nullopt) : refusal_(std::move(refusal)) {}

  TestServer serve() {
    Router router;
    router.add(RouteMethod::get, "/probe", [this](const HttpRequest&) {
      ++routed;
      return plain_text_reply(200, "ran");
    });
    HttpServerOptions options;
    options.admit_peer = [this](const TcpConnectionEnds& ends) -> std::expected<void, std::string> {
      std::lock_guard lock(mutex_);
      asked.push_back(ends);
      if (refusal_) return std::unexpected(*refusal_);
      return {};
    };
    return TestServer(std::move(router), options);
  }

  std::vector<TcpConnectionEnds> asked_ends() {
    std::lock_guard lock(mutex_);
    return asked;
  }

  std::atomic<int> routed = 0;

 private:
  std::optional<std::string> refusal_;
  std::mutex mutex_;
  std::vector<TcpConnectionEnds> asked;
};

TEST(AdmittedConnection, ARefusedPeerGets403WithTheReasonAndNoRouteRuns) {
  Gate gate("Not allowed to connect: a test");
  TestServer server = gate.serve();
  HttpTestClient client(server.port());
  client.send(kProbe);
  const auto response = client.read_response();
  EXPECT_EQ(response.status, 403u);
  EXPECT_EQ(response.body, "Not allowed to connect: a test");
  EXPECT_EQ(response.headers.at("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(response.headers.at("connection"), "close");
  EXPECT_TRUE(client.closed_by_server());
  EXPECT_EQ(gate.routed, 0);
}

// The question is asked once per connection, with the server's end and the client's.
TEST(AdmittedConnection, AsksOncePerConnectionNotPerRequest) {
  Gate gate;
  TestServer server = gate.serve();
  for (int connection = 0; connection < 2; ++connection) {
    HttpTestClient client(server.port());
    for (int request = 0; request < 3; ++request) {
      client.send(kProbe);
      EXPECT_EQ(client.read_response().body, "ran");
    }
  }
  const auto asked = gate.asked_ends();
  ASSERT_EQ(asked.size(), 2u);
  for (const TcpConnectionEnds& ends : asked) {
    EXPECT_EQ(ends.local, (Ipv4Endpoint{kLoopback, server.port()}));
    EXPECT_EQ(ends.remote.address, kLoopback);
    EXPECT_NE(ends.remote.port, server.port());
  }
  EXPECT_NE(asked[0].remote.port, asked[1].remote.port);
  EXPECT_EQ(gate.routed, 6);
}

// Natively the connection's owner comes from Linux's connection table, which names its user.
TEST(AdmittedConnection, FindsTheClientsUserInTheRealConnectionTable) {
  ScopedEnvironment no_opt_out("MIROVALE_REMOTE_ALLOW_OTHER_USERS", std::nullopt);
  const std::string own_user = sim::linux_user_sid(::geteuid());
  for (const std::string& helper_user : {own_user, std::string("S-1-22-1-99999")}) {
    auto platform = make_sim_platform();
    const HelperIdentity helper{helper_user, std::nullopt};
    Router router;
    router.add(RouteMethod::get, "/probe", [](const HttpRequest&) { return plain_text_reply(200, "ran"); });
    HttpServerOptions options;
    options.admit_peer = [&](const TcpConnectionEnds& ends) {
      return admit_peer(platform->platform(), helper, ends);
    };
    TestServer server(std::move(router), options);
    const auto response = http_get(server.port(), "/probe");
    if (helper_user == own_user) {
      EXPECT_EQ(response.status, 200u);
    } else {
      EXPECT_EQ(response.status, 403u);
      EXPECT_EQ(response.body, "Not allowed to connect: the connection belongs to another user, " + own_user);
    }
  }
}

}  // namespace
}  // namespace sh::testing

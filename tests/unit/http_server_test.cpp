// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "helper/route_handlers.h"
#include "http/connection_takeover.h"
#include "http/json_text_reply.h"
#include "http/open_connections.h"
#include "http/request_target.h"
#include "http/router.h"
#include "support/http_test_client.h"
#include "support/test_server.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's hooks on every allocation and release (GCC 12 ships no header that
// declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace sh {
namespace {

using testing::HttpTestClient;
using testing::TestServer;

namespace asio = boost::asio;

// After a 101 of its own, sends back every byte it receives until the client closes.
class EchoTakeover final : public ConnectionTakeover {
 public:
  asio::awaitable<void> run(std::unique_ptr<TakenConnection> taken) override {
    TakenConnection& connection = *taken;
    const std::string head = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: " +
                             std::string(connection.request.headers.find("upgrade").value_or("")) +
                             "\r\nConnection: Upgrade\r\n\r\n";
    boost::system::error_code ec;
    co_await asio::async_write(connection.socket, asio::buffer(head),
                               asio::redirect_error(asio::use_awaitable, ec));
    std::string pending = std::move(connection.leftover);
    std::array<char, 256> chunk;
    while (!ec) {
      if (!pending.empty()) {
        co_await asio::async_write(connection.socket, asio::buffer(pending),
                                   asio::redirect_error(asio::use_awaitable, ec));
      }
      const std::size_t read = co_await connection.socket.async_read_some(
          asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, ec));
      pending.assign(chunk.data(), read);
    }
  }
};

Router sample_router() {
  Router router;
  router.add(RouteMethod::get, "/healthz", json_get_handler([] {
               return JsonReply(nlohmann::json{{"ok", true}});
             }));
  router.add(RouteMethod::get, "/fails",
             json_get_handler([] { return JsonReply(std::unexpected("said \"no\"\n")); }));
  router.add(RouteMethod::post, "/move", json_post_handler<MoveRequest>([](const MoveRequest& move) {
               return JsonReply(nlohmann::json{{"x", move.x}, {"y", move.y}, {"ok", true}});
             }));
  router.add(RouteMethod::get, "/probe", [](const HttpRequest& request) {
    std::string values;
    for (std::string_view value : request.headers.find_all("x-probe")) values += std::string(value) + ";";
    return plain_text_reply(200, values);
  });
  router.add(RouteMethod::get, "/parts", [](const HttpRequest&) {
    HttpReply reply = plain_text_reply(200, "head,");
    reply.body.append(std::string(100'000, 'b'));
    reply.body.append(",tail");
    return reply;
  });
  // Larger than the most the system's socket buffers hold for a client that reads nothing.
  router.add(RouteMethod::get, "/large",
             [](const HttpRequest&) { return plain_text_reply(200, std::string(8 * 1024 * 1024, 'l')); });
  router.add(RouteMethod::get, "/shared",
             [head = std::make_shared<const std::string>("shared head,")](const HttpRequest&) {
               return json_text_reply(HttpBody(head, "own tail"));
             });
  router.add(RouteMethod::get, "/echo",
             [](const HttpRequest&) { return HttpReply{.takeover = std::make_shared<EchoTakeover>()}; });
  return router;
}

class HttpServerTest : public ::testing::Test {
 protected:
  TestServer server_{sample_router()};

  testing::RawResponse request(const std::string& raw, bool head = false) {
    HttpTestClient client(server_.port());
    client.send(raw);
    return client.read_response(head);
  }
};

TEST_F(HttpServerTest, RoutesByExactPathAndMethod) {
  struct Case {
    std::string request_line;
    unsigned status;
    std::string allow;
  };
  const Case cases[] = {
      {"GET /healthz", 200, ""},
      {"POST /healthz", 405, "GET,HEAD"},
      {"GET /move", 405, "POST"},
      {"GET /healthz/", 404, ""},
      {"GET /nothing", 404, ""},
      {"GET /healthz?x=1", 200, ""},
      {"DELETE /healthz", 405, "GET,HEAD"},
  };
  for (const Case& c : cases) {
    const auto response =
        request(c.request_line + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(response.status, c.status) << c.request_line;
    EXPECT_EQ(response.headers.contains("allow") ? response.headers.at("allow") : "", c.allow)
        << c.request_line;
    if (c.status != 200) {
      EXPECT_EQ(response.body, "") << c.request_line;
    }
  }
}

TEST_F(HttpServerTest, RepliesWithCompactJsonAndTheFailureEnvelope) {
  auto ok = testing::http_get(server_.port(), "/healthz");
  EXPECT_EQ(ok.headers["content-type"], "application/json");
  EXPECT_EQ(ok.body, R"({"ok":true})");
  auto failed = testing::http_get(server_.port(), "/fails");
  EXPECT_EQ(failed.status, 200u);
  EXPECT_EQ(failed.body, R"({"error":"said \"no\"\n","ok":false})");
  auto moved = testing::http_post_json(server_.port(), "/move", R"({"y":2,"x":1})");
  EXPECT_EQ(moved.body, R"({"ok":true,"x":1,"y":2})");
}

TEST_F(HttpServerTest, HeadAnswersTheHeadersWithoutABody) {
  HttpTestClient client(server_.port());
  client.send("HEAD /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const auto head = client.read_response(true);
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.headers.at("content-length"), "11");
  // The connection stays usable, so nothing but the next response follows the headers.
  client.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(client.read_response().body, R"({"ok":true})");
}

TEST_F(HttpServerTest, KeepsConnectionsAliveAndAnswersHttp10) {
  HttpTestClient client(server_.port());
  for (int i = 0; i < 3; ++i) {
    client.send("GET /healthz HTTP/1.1\r\nHost: localhost:1234\r\n\r\n");
    EXPECT_EQ(client.read_response().status, 200u);
  }
  HttpTestClient old_client(server_.port());
  old_client.send("GET /healthz HTTP/1.0\r\n\r\n");
  const auto response = old_client.read_response();
  EXPECT_EQ(response.status, 200u);
  EXPECT_EQ(response.body, R"({"ok":true})");
  EXPECT_TRUE(old_client.closed_by_server());
}

TEST_F(HttpServerTest, RefusesForeignHostsAndOrigins) {
  struct Case {
    std::string headers;
    unsigned status;
  };
  const Case cases[] = {
      {"Host: 127.0.0.1:5000\r\n", 200},
      {"Host: LOCALHOST\r\n", 200},
      {"Host: [::1]:80\r\n", 200},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost:3000\r\n", 200},
      {"Host: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\n", 200},
      // The address of the origin's root page names the same origin.
      {"Host: 127.0.0.1\r\nOrigin: http://localhost:3000/\r\n", 200},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost:3000//\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost:3000/page\r\n", 403},
      {"Host: evil.example\r\n", 403},
      {"Host: 127.0.0.1.evil.example\r\n", 403},
      {"Host: localhost.evil.example:80\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: http://evil.example\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: null\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost.evil.example\r\n", 403},
      {"", 400},
      {"Host: [::1]evil.example\r\n", 403},
      {"Host: localhost:80x\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: https://[::1]:8443\r\n", 200},
      {"Host: 127.0.0.1\r\nOrigin: HTTP://LOCALHOST\r\n", 200},
      {"Host: 127.0.0.1\r\nOrigin: chrome-extension://localhost\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: file://\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: ws://localhost\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: http://user@localhost\r\n", 403},
      {"Host: 127.0.0.1\r\nHost: evil.example\r\n", 400},
      {"Host: 127.0.0.1\r\nHost: 127.0.0.1\r\n", 400},
      {"Host: 127.0.0.1, evil.example\r\n", 400},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost\r\nOrigin: http://evil.example\r\n", 400},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost http://evil.example\r\n", 400},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost, http://evil.example\r\n", 400},
  };
  for (const Case& c : cases) {
    const auto response = request("GET /healthz HTTP/1.1\r\n" + c.headers + "\r\n");
    EXPECT_EQ(response.status, c.status) << c.headers;
    if (c.status != 200) {
      EXPECT_EQ(response.headers.at("content-type"), "text/plain; charset=utf-8");
    }
  }
}

TEST_F(HttpServerTest, RejectsOversizedBodiesAfterRoutingAndContentType) {
  const std::string big(2 * 1024 * 1024 + 1, ' ');
  struct Case {
    std::string request_line;
    std::string content_type;
    unsigned status;
    std::string body;
  };
  const Case cases[] = {
      {"POST /move", "application/json", 413, "Failed to buffer the request body: length limit exceeded"},
      {"POST /move", "text/plain", 415, "Expected request with `Content-Type: application/json`"},
      {"POST /nothing", "application/json", 404, ""},
      {"GET /healthz", "application/json", 200, R"({"ok":true})"},
  };
  for (const Case& c : cases) {
    const auto response =
        request(c.request_line + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + c.content_type +
                "\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big);
    EXPECT_EQ(response.status, c.status) << c.request_line;
    EXPECT_EQ(response.body, c.body) << c.request_line;
  }
  const std::string fits = "{\"x\":1,\"y\":2}" + std::string(2 * 1024 * 1024 - 13, ' ');
  EXPECT_EQ(testing::http_post_json(server_.port(), "/move", fits).status, 200u);
}

// `count` header fields of `size` bytes each, line ends included.
std::string many_fields(int count, std::size_t size) {
  std::string fields;
  for (int i = 0; i < count; ++i) {
    const std::string name = "X-Field-" + std::to_string(1000 + i) + ": ";
    fields += name + std::string(size - name.size() - 2, 'f') + "\r\n";
  }
  return fields;
}

// Raw requests that end in one reply, and whether the connection closes after it.
TEST_F(HttpServerTest, AnswersEveryRequestItCannotServeWithAStatusLine) {
  const std::string host = "Host: 127.0.0.1\r\n";
  const std::string json_post = "POST /move HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n";
  const std::string chunked = json_post + "Transfer-Encoding: chunked\r\n\r\n";
  struct Case {
    std::string raw;
    unsigned status;
    std::string body;
    bool closes;
  };
  const Case cases[] = {
      {"NOT HTTP AT ALL\r\n\r\n", 400, "", true},
      {"GET /healthz HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400, "", true},
      {"GET /healthz HTTP/9.9\r\n" + host + "\r\n", 400, "", true},
      {"GET /healthz HTTP/1.1\r\n" + host + "Content-Length: x\r\n\r\n", 400, "", true},
      {"GET /healthz HTTP/1.1\r\n" + host + "X-Big: " + std::string(70'000, 'a') + "\r\n\r\n", 431, "", true},
      // The header section counts whole, however many reads bring it.
      {"GET /healthz HTTP/1.1\r\n" + host + many_fields(120, 600) + "\r\n", 431, "", true},
      {"GET /healthz HTTP/1.1\r\n" + host + many_fields(100, 600) + "\r\n", 200, R"({"ok":true})", false},
      {"GET http://127.0.0.1:1/healthz HTTP/1.1\r\n" + host + "\r\n", 200, R"({"ok":true})", false},
      {"GET HTTP://LOCALHOST?x=1 HTTP/1.1\r\n" + host + "\r\n", 404, "", false},
      {"GET http://evil.example/healthz HTTP/1.1\r\n" + host + "\r\n", 403,
       "Forbidden: Host is not a loopback name", false},
      // A route without a record reads no body: its reply as usual, then the connection closes.
      {"GET /healthz HTTP/1.1\r\n" + host + "Content-Length: 5000000\r\n\r\n" + std::string(1000, 'x'), 200,
       R"({"ok":true})", true},
      {"GET /healthz HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", 200,
       R"({"ok":true})", true},
      {chunked + "7\r\n{\"x\":1,\r\n6;a=b\r\n\"y\":2}\r\n0\r\nX-T: 1\r\n\r\n", 200,
       R"({"ok":true,"x":1,"y":2})", false},
      {chunked + "zz\r\n", 400, "Failed to buffer the request body: bad chunk", true},
      {chunked + "5;=\r\nhello\r\n", 400, "Failed to buffer the request body: bad chunk extension", true},
      // Chunk extensions and trailers count toward the body limit.
      {chunked + "1;x=" + std::string(3 * 1024 * 1024, 'e'), 413,
       "Failed to buffer the request body: length limit exceeded", true},
      {chunked + "1;x=" + std::string(1024 * 1024, 'e') + "\r\n{\r\n1;y=" + std::string(1024 * 1024, 'e') +
           "\r\n}\r\n0\r\n\r\n",
       413, "Failed to buffer the request body: length limit exceeded", true},
      {chunked + "2\r\n{}\r\n0\r\nX-T: " + std::string(3 * 1024 * 1024, 't'), 413,
       "Failed to buffer the request body: length limit exceeded", true},
  };
  for (const Case& c : cases) {
    HttpTestClient client(server_.port());
    client.send(c.raw);
    const auto response = client.read_response();
    EXPECT_EQ(response.status, c.status) << c.raw.substr(0, 60);
    EXPECT_EQ(response.body, c.body) << c.raw.substr(0, 60);
    if (c.closes) {
      EXPECT_TRUE(client.closed_by_server()) << c.raw.substr(0, 60);
    }
  }
}

TEST_F(HttpServerTest, SaysContinueBeforeReadingABodyUnlessTheReplyIsKnown) {
  const std::string fields = "Host: 127.0.0.1\r\nContent-Type: application/json\r\n";
  // The expectation's value is matched without regard to case.
  for (const std::string expect : {"100-continue", "100-Continue"}) {
    HttpTestClient client(server_.port());
    client.send("POST /move HTTP/1.1\r\n" + fields + "Expect: " + expect + "\r\nContent-Length: 13\r\n\r\n");
    ASSERT_TRUE(client.received_within(std::chrono::seconds(10))) << expect;
    EXPECT_EQ(client.read_response().status, 100u) << expect;
    client.send(R"({"x":1,"y":2})");
    EXPECT_EQ(client.read_response().body, R"({"ok":true,"x":1,"y":2})") << expect;
  }

  // An HTTP/1.0 client never gets an interim reply: its first reply is the final one.
  HttpTestClient old_client(server_.port());
  old_client.send("POST /move HTTP/1.0\r\n" + fields +
                  "Expect: 100-continue\r\nContent-Length: 13\r\n\r\n{\"x\":1,\"y\":2}");
  const auto final_reply = old_client.read_response();
  EXPECT_EQ(final_reply.status, 200u);
  EXPECT_EQ(final_reply.body, R"({"ok":true,"x":1,"y":2})");

  HttpTestClient oversized(server_.port());
  oversized.send("POST /move HTTP/1.1\r\n" + fields +
                 "Expect: 100-continue\r\nContent-Length: 2097153\r\n\r\n");
  const auto refused = oversized.read_response();
  EXPECT_EQ(refused.status, 413u);
  EXPECT_EQ(refused.body, "Failed to buffer the request body: length limit exceeded");
}

// Short limits in place of the thirty seconds a real client gets.
class HttpServerLimitsTest : public ::testing::Test {
 protected:
  static HttpServerOptions short_limits() {
    HttpServerOptions options;
    options.header_time = std::chrono::milliseconds(300);
    options.body_time = std::chrono::milliseconds(300);
    options.reply_time = std::chrono::milliseconds(300);
    options.idle_time = std::chrono::milliseconds(1500);
    options.max_connections = 3;
    return options;
  }
  TestServer server_{sample_router(), short_limits()};
};

TEST_F(HttpServerLimitsTest, EndsRequestsThatStallWith408AndIdleConnectionsQuietly) {
  const std::string post = "POST /move HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  const std::string stalled[] = {
      "GET /healthz HTTP/1.1\r\nHo",
      post + "Content-Length: 13\r\n\r\n{\"x\":",
      post + "Transfer-Encoding: chunked\r\n\r\n3\r\n{\"x",
  };
  for (const std::string& raw : stalled) {
    HttpTestClient client(server_.port());
    client.send(raw);
    const auto response = client.read_response();
    EXPECT_EQ(response.status, 408u) << raw;
    EXPECT_EQ(response.headers.at("connection"), "close") << raw;
    EXPECT_TRUE(client.closed_by_server()) << raw;
  }
  HttpTestClient idle(server_.port());
  idle.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(idle.read_response().status, 200u);
  EXPECT_TRUE(idle.closed_by_server());
}

// However steadily they come, a body and a reply each have their time and no more.
TEST_F(HttpServerLimitsTest, ABodyThatTricklesGets408AndAReplyNotReadIsCutOff) {
  HttpTestClient trickling(server_.port());
  trickling.send(
      "POST /move HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Content-Length: 40\r\n\r\n");
  // A byte every 50 ms: 2 s for the whole body, never a pause as long as the body time.
  for (int sent = 0; sent < 40 && !trickling.received_within(std::chrono::milliseconds(50)); ++sent) {
    trickling.send(" ");
  }
  EXPECT_EQ(trickling.read_response().status, 408u);

  HttpTestClient not_reading(server_.port(), 4096);
  not_reading.send("GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // Longer than the reply time, shorter than the idle time.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::string cut = not_reading.read_to_end();
  EXPECT_TRUE(cut.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_LT(cut.size(), 8u * 1024 * 1024);
}

TEST_F(HttpServerLimitsTest, ATakenOverConnectionIsNeverIdle) {
  HttpTestClient client(server_.port());
  client.send("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: echo\r\nConnection: Upgrade\r\n\r\n");
  EXPECT_EQ(client.read_response(true).status, 101u);
  // Quiet for longer than every limit, then still carried.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  client.send("still here");
  EXPECT_EQ(client.read_bytes(10), "still here");
}

// How a client can hold a connection while keeping to every limit: between requests, in the
// middle of a head or a body, or not reading its reply.
struct HeldConnection {
  const char* kind;
  std::function<std::unique_ptr<HttpTestClient>(std::uint16_t port)> open;
};
const HeldConnection kHeldConnections[] = {
    {"idle",
     [](std::uint16_t port) {
       auto client = std::make_unique<HttpTestClient>(port);
       client->send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
       EXPECT_EQ(client->read_response().status, 200u);
       return client;
     }},
    {"slow head",
     [](std::uint16_t port) {
       auto client = std::make_unique<HttpTestClient>(port);
       client->send("GET /healthz HTTP/1.1\r\nHo");
       return client;
     }},
    {"slow body",
     [](std::uint16_t port) {
       auto client = std::make_unique<HttpTestClient>(port);
       client->send(
           "POST /move HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: 13\r\n\r\n{\"x\":");
       return client;
     }},
    {"slow reader",
     [](std::uint16_t port) {
       auto client = std::make_unique<HttpTestClient>(port, 4096);
       client->send("GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
       EXPECT_TRUE(client->received_within(std::chrono::seconds(10))) << "the reply has begun";
       return client;
     }},
};

// With the default time limits, which none of the held connections comes near: each kind alone
// at a cap of three, then one of each at a cap of four. Each newcomer stays, so the cap stays held.
TEST(HttpServerConnections, AtTheCapANewConnectionIsServedWhateverTheOthersWaitFor) {
  std::vector<std::vector<const HeldConnection*>> fillings;
  for (const HeldConnection& held : kHeldConnections) fillings.push_back({&held, &held, &held});
  fillings.emplace_back();
  for (const HeldConnection& held : kHeldConnections) fillings.back().push_back(&held);
  for (const auto& filling : fillings) {
    std::string kinds;
    for (const HeldConnection* connection : filling) kinds += std::string(connection->kind) + "; ";
    TestServer server(sample_router(), HttpServerOptions{.max_connections = filling.size()});
    std::vector<std::unique_ptr<HttpTestClient>> held;
    for (const HeldConnection* connection : filling) held.push_back(connection->open(server.port()));
    for (int newcomer = 0; newcomer < 2; ++newcomer) {
      held.push_back(std::make_unique<HttpTestClient>(server.port()));
      held.back()->send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
      ASSERT_TRUE(held.back()->received_within(std::chrono::seconds(10))) << kinds << "newcomer " << newcomer;
      EXPECT_EQ(held.back()->read_response().body, R"({"ok":true})") << kinds;
    }
  }
}

// Taken-over connections are never closed to make room: a new connection waits for one to end.
TEST(HttpServerConnections, AtACapOfTakenOverConnectionsANewOneWaitsUntilOneEnds) {
  TestServer server(sample_router(), HttpServerOptions{.max_connections = 3});
  std::vector<std::unique_ptr<HttpTestClient>> taken;
  for (int i = 0; i < 3; ++i) {
    taken.push_back(std::make_unique<HttpTestClient>(server.port()));
    taken.back()->send(
        "GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: echo\r\nConnection: Upgrade\r\n\r\n");
    EXPECT_EQ(taken.back()->read_response(true).status, 101u);
  }
  HttpTestClient waiting(server.port());  // queued by the system, not yet accepted
  waiting.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_FALSE(waiting.received_within(std::chrono::milliseconds(300)));
  taken.front().reset();
  ASSERT_TRUE(waiting.received_within(std::chrono::seconds(10)));
  EXPECT_EQ(waiting.read_response().status, 200u);
}

// Connections that say which of them was closed.
class NamedConnection final : public OpenConnections::Entry {
 public:
  NamedConnection(OpenConnections& connections, std::string name, std::vector<std::string>& closed)
      : Entry(connections), name_(std::move(name)), closed_(closed) {}

 private:
  void close() override { closed_.push_back(name_); }
  std::string name_;
  std::vector<std::string>& closed_;
};

TEST(OpenConnections, TheLongestIdleGiveWayFirstThenTheLongestWaitingRequestsNeverATakenOverOne) {
  using Activity = OpenConnections::Activity;
  using std::chrono::seconds;
  std::vector<std::string> closed;
  int left = 0;
  OpenConnections connections([&] { ++left; });
  const auto start = OpenConnections::Clock::now();
  struct Case {
    std::string name;
    Activity activity;
    seconds since;
  };
  const Case cases[] = {
      {"request at 0 s", Activity::request, seconds(0)},
      {"idle at 5 s", Activity::idle, seconds(5)},
      {"idle at 1 s", Activity::idle, seconds(1)},
      {"taken over at 0 s", Activity::taken_over, seconds(0)},
      {"request at 2 s", Activity::request, seconds(2)},
  };
  std::vector<std::unique_ptr<NamedConnection>> entries;
  for (const Case& c : cases) {
    entries.push_back(std::make_unique<NamedConnection>(connections, c.name, closed));
    entries.back()->mark(c.activity, start + c.since);
  }
  while (connections.close_one()) {
  }
  EXPECT_EQ(closed,
            (std::vector<std::string>{"idle at 1 s", "idle at 5 s", "request at 0 s", "request at 2 s"}));
  EXPECT_EQ(connections.size(), 1u) << "the taken-over connection still counts";
  EXPECT_EQ(left, 4);
  entries.clear();
  EXPECT_EQ(connections.size(), 0u);
  EXPECT_EQ(left, 5) << "a closed connection is not counted twice when it ends";
}

TEST(OpenConnections, AConnectionMayOutliveItsList) {
  std::vector<std::string> closed;
  auto connections = std::make_unique<OpenConnections>(nullptr);
  NamedConnection outliving(*connections, "outliving", closed);
  connections.reset();
}

TEST(HttpRequestTarget, SplitsOriginAndAbsoluteForms) {
  struct Case {
    std::string target, path, query;
    std::optional<std::string> authority;
  };
  const Case cases[] = {
      {"/healthz?x=1", "/healthz", "x=1", std::nullopt},
      {"/", "/", "", std::nullopt},
      {"http://127.0.0.1:8080/healthz?x=1", "/healthz", "x=1", "127.0.0.1:8080"},
      {"HTTPS://[::1]", "/", "", "[::1]"},
      {"http://localhost?q", "/", "q", "localhost"},
      {"*", "*", "", std::nullopt},
      {"ftp://localhost/healthz", "ftp://localhost/healthz", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const RequestTarget target = split_request_target(c.target);
    EXPECT_EQ(target.path, c.path) << c.target;
    EXPECT_EQ(target.query, c.query) << c.target;
    EXPECT_EQ(target.authority, c.authority) << c.target;
  }
}

TEST(HttpHeaders, LooksUpNamesWithoutCaseAndKeepsRepeatedFieldsInOrder) {
  HttpHeaders headers;
  headers.add("Upgrade", "websocket");
  headers.add("X-Probe", "one");
  headers.add("x-PROBE", "two");
  EXPECT_EQ(headers.find("UPGRADE"), "websocket");
  EXPECT_EQ(headers.find("x-probe"), "one");
  EXPECT_EQ(headers.find_all("X-Probe"), (std::vector<std::string_view>{"one", "two"}));
  EXPECT_EQ(headers.find("Sec-WebSocket-Key"), std::nullopt);
  EXPECT_TRUE(headers.find_all("Upgrade ").empty());
}

TEST_F(HttpServerTest, HandlersReadEveryHeaderField) {
  const auto response =
      request("GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nx-probe: a\r\nX-PROBE: b, c\r\nX-Other: d\r\n\r\n");
  EXPECT_EQ(response.body, "a;b, c;");
}

TEST_F(HttpServerTest, WritesABodyOfSeveralPartsAsOne) {
  const auto response = testing::http_get(server_.port(), "/parts");
  EXPECT_EQ(response.headers.at("content-length"), "100010");
  EXPECT_EQ(response.body, "head," + std::string(100'000, 'b') + ",tail");
  HttpTestClient client(server_.port());
  client.send("HEAD /parts HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(client.read_response(true).headers.at("content-length"), "100010");
  // A body that begins with a text every reply of the route shares.
  for (int i = 0; i < 2; ++i) {
    client.send("GET /shared HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const auto shared = client.read_response();
    EXPECT_EQ(shared.headers.at("content-length"), "20");
    EXPECT_EQ(shared.body, "shared head,own tail");
  }
  client.send("HEAD /shared HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(client.read_response(true).headers.at("content-length"), "20");
}

TEST(HttpBody, KeepsItsPartsInOrderBehindASharedHead) {
  const auto head = std::make_shared<const std::string>("{\"a\":");
  struct Case {
    HttpBody body;
    std::vector<std::string_view> parts;
  };
  HttpBody several(head, "1");
  several.append("");
  several.append(",\"b\":2");
  several.append("}");
  HttpBody unshared("only");
  unshared.append(" more");
  const Case cases[] = {
      {HttpBody(), {}},
      {HttpBody("one"), {"one"}},
      {HttpBody(head, ""), {"{\"a\":"}},
      {HttpBody(std::make_shared<const std::string>(), "rest"), {"rest"}},
      {std::move(several), {"{\"a\":", "1", ",\"b\":2", "}"}},
      {std::move(unshared), {"only", " more"}},
  };
  for (const Case& c : cases) {
    std::string whole;
    for (std::string_view part : c.parts) whole += part;
    ASSERT_EQ(c.body.part_count(), c.parts.size()) << whole;
    for (std::size_t i = 0; i < c.parts.size(); ++i) EXPECT_EQ(c.body.part(i), c.parts[i]) << whole;
    EXPECT_EQ(c.body.size(), whole.size()) << whole;
    EXPECT_EQ(c.body.joined(), whole);
    EXPECT_TRUE(c.body == whole) << whole;
    EXPECT_FALSE(c.body == whole + "x") << whole;
  }
  EXPECT_EQ(cases[4].body.part(0).data(), head->data()) << "the head is shared, not copied";
}

TEST_F(HttpServerTest, ATakenOverConnectionCarriesRawBytesAfterItsSwitch) {
  HttpTestClient client(server_.port());
  // The first bytes of the new protocol arrive together with the request.
  client.send("GET /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: echo\r\nConnection: Upgrade\r\n\r\nearly|");
  const auto switched = client.read_response(true);
  EXPECT_EQ(switched.status, 101u);
  EXPECT_EQ(switched.headers.at("upgrade"), "echo");
  EXPECT_EQ(client.read_bytes(6), "early|");
  const std::string later = "GET /healthz HTTP/1.1\r\n\r\n";  // no longer HTTP: echoed as it is
  client.send(later);
  EXPECT_EQ(client.read_bytes(later.size()), later);
  // Other connections are served meanwhile.
  EXPECT_EQ(testing::http_get(server_.port(), "/healthz").status, 200u);
}

#if defined(__SANITIZE_ADDRESS__)
// The allocations of one thread while counting is on, told by the sanitizer's hook, which takes
// no context: hence state of the whole process.
std::atomic<pthread_t> counted_thread;
std::atomic<bool> counting_allocations = false;
std::atomic<std::size_t> counted_allocations = 0;
void count_allocation(const volatile void*, std::size_t) {
  if (counting_allocations.load() && pthread_equal(pthread_self(), counted_thread.load()))
    ++counted_allocations;
}
void ignore_release(const volatile void*) {}
#endif

// The server allocates nothing for a request on a persistent connection when the route's reply
// allocates nothing (a shared head and a short text): the connection keeps its request, reply head
// and buffer list, and the runtime recycles the memory of its reads and writes.
TEST(HttpServerAllocations, ARequestOnAPersistentConnectionAllocatesNothing) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counted through the address sanitizer's allocation hooks";
#else
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(count_allocation, ignore_release) != 0;
  ASSERT_TRUE(hooked);
  Router router;
  router.add(RouteMethod::get, "/healthz",
             [head = std::make_shared<const std::string>(R"({"ok":true,"updatedAt":)")](const HttpRequest&) {
               counted_thread = pthread_self();  // the server's thread, the only one counted
               return json_text_reply(HttpBody(head, "1767225600123}"));
             });
  TestServer server(std::move(router));
  HttpTestClient client(server.port());
  const std::string request =
      "GET /healthz?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nOrigin: http://localhost\r\nAccept: */*\r\n\r\n";
  // The first requests make what the connection keeps.
  for (int i = 0; i < 3; ++i) {
    client.send(request);
    ASSERT_EQ(client.read_response().status, 200u);
  }
  counted_allocations = 0;
  counting_allocations = true;
  for (int i = 0; i < 20; ++i) {
    client.send(request);
    ASSERT_EQ(client.read_response().body, R"({"ok":true,"updatedAt":1767225600123})");
  }
  counting_allocations = false;
  EXPECT_EQ(counted_allocations, 0u);
#endif
}

}  // namespace
}  // namespace sh

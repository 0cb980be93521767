#include <gtest/gtest.h>

#include <string>

#include "helper/route_handlers.h"
#include "http/router.h"
#include "support/http_test_client.h"
#include "support/test_server.h"

namespace sh {
namespace {

using testing::HttpTestClient;
using testing::TestServer;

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
      {"Host: evil.example\r\n", 403},
      {"Host: 127.0.0.1.evil.example\r\n", 403},
      {"Host: localhost.evil.example:80\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: http://evil.example\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: null\r\n", 403},
      {"Host: 127.0.0.1\r\nOrigin: http://localhost.evil.example\r\n", 403},
      {"", 400},
  };
  for (const Case& c : cases) {
    const auto response = request("GET /healthz HTTP/1.1\r\n" + c.headers + "\r\n");
    EXPECT_EQ(response.status, c.status) << c.headers;
    if (c.status == 403) {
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

}  // namespace
}  // namespace sh

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capture_fixture.h"
#include "helper/routes.h"
#include "helper/state/connection_caps.h"
#include "helper/state/helper_state.h"
#include "http/connection_takeover.h"
#include "http/websocket_frame_limit.h"
#include "support/http_test_client.h"
#include "support/scoped_environment.h"
#include "support/test_server.h"
#include "support/websocket_test_client.h"

namespace sh::testing {
namespace {

using std::chrono::milliseconds;
using Limit = WebSocketTestClient::Limit;

const std::pair<const char*, const char*> kUpgradeHeaders[] = {
    {"Connection", "Upgrade"},
    {"Upgrade", "websocket"},
    {"Sec-WebSocket-Version", "13"},
    {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}};

// A preview as the cache would store it, whose stream message is
// {"base64":`base64`,"previewSequence":`sequence`}.
SharedPreview preview_message(std::uint64_t sequence, std::string base64 = "") {
  Preview preview{.sequence = sequence};
  preview.image.base64 = std::move(base64);
  preview.message = {R"({"base64":")", R"(","previewSequence":)" + std::to_string(sequence) + "}"};
  return std::make_shared<const Preview>(std::move(preview));
}

// The same headers as lines of a raw request head.
std::string upgrade_fields() {
  std::string fields;
  for (const auto& [name, value] : kUpgradeHeaders) fields += std::string(name) + ": " + value + "\r\n";
  return fields;
}

// The preview routes served over the capture fixture's desktop with monitor 1 alone, on virtual
// time; the test repaints the red window to change the screen.
class PreviewStreamTest : public CaptureTest {
 protected:
  PreviewStreamTest() { desktop().windows.monitors.resize(1); }

  Router routes() {
    Router router;
    register_routes(router, platform(), state_, StatusInfo{});
    return router;
  }
  void paint(std::uint32_t colour) {
    std::lock_guard lock(desktop().mutex);
    desktop().windows.windows[1].color = colour;
  }
  sim::SimClock& clock() { return sim_->clock(); }
  static nlohmann::json parsed(const std::optional<std::string>& message) {
    EXPECT_TRUE(message) << "no message";
    return message ? nlohmann::json::parse(*message) : nlohmann::json();
  }
  // The opening preview and its repeat, which every fresh connection gets first.
  static void skip_opening(WebSocketTestClient& client) {
    ASSERT_TRUE(client.next_message()) << "opening preview";
    ASSERT_TRUE(client.next_message()) << "its repeat";
  }
  // Waits for the Pong of a Ping sent now: whatever the server sent before it has then arrived.
  static void round_trip(WebSocketTestClient& client) {
    client.ping("barrier");
    EXPECT_EQ(client.next_pong(), "barrier");
  }

  ScopedEnvironment force_{"MIROVALE_REMOTE_CAPTURE_FORCE_WGC", std::nullopt};
  // Duplication delivers the screen as it is at each capture (the simulated WGC sessions deliver
  // only the frames they are scripted to).
  ScopedEnvironment backend_{"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND", "dxgi"};
  HelperState state_{platform()};
  TestServer server_{routes()};
};

TEST_F(PreviewStreamTest, RefusesWhatCannotBecomeAWebSocketInTheOrderOfItsChecks) {
  const std::string upgrade = upgrade_fields();
  struct Case {
    std::string request;
    unsigned status;
    std::string body;  // none for HEAD
  };
  const Case cases[] = {
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400,
       "Connection header did not include 'upgrade'"},
      {"HEAD /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade + "\r\n", 405, ""},
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n"
       "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: a\r\n\r\n",
       400, "Connection header did not include 'upgrade'"},
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive, upgrade\r\n"
       "Upgrade: h2c\r\nSec-WebSocket-Version: 8\r\n\r\n",
       400, "`Upgrade` header did not include 'websocket'"},
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\n"
       "Upgrade: WebSocket\r\nSec-WebSocket-Version: 8\r\n\r\n",
       400, "`Sec-WebSocket-Version` header did not include '13'"},
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\n"
       "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\n\r\n",
       400, "`Sec-WebSocket-Key` header missing"},
      {"GET /preview-stream?maxWidth=640 HTTP/1.0\r\n" + upgrade + "\r\n", 426,
       "WebSocket request couldn't be upgraded since no upgrade state was present"},
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\n"
       "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
           std::string(25, 'k') + "\r\n\r\n",
       426, "WebSocket request couldn't be upgraded since no upgrade state was present"},
      {"POST /preview-stream HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" + upgrade + "\r\n", 405,
       ""},
      {"GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://example.com\r\n" +
           upgrade + "\r\n",
       403, "Forbidden: cross-origin requests are not accepted"},
  };
  for (const Case& c : cases) {
    HttpTestClient client(server_.port());
    client.send(c.request);
    const RawResponse response = client.read_response(c.request.starts_with("HEAD"));
    EXPECT_EQ(response.status, c.status) << c.request;
    EXPECT_EQ(response.body, c.body) << c.request;
  }
  EXPECT_EQ(state_.preview.settings(), PreviewSettings{}) << "a refused request sets nothing";
}

// Connection is a list whose items may have spaces and tabs around them.
TEST_F(PreviewStreamTest, TheUpgradeTokenMayStandBetweenTabs) {
  for (const std::string connection : {"keep-alive,\tUpgrade", "keep-alive\t,upgrade\t,\tx"}) {
    HttpTestClient client(server_.port());
    client.send("GET /preview-stream HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + connection +
                "\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    EXPECT_EQ(client.read_response(true).status, 101u) << connection;
  }
}

// A client frame of `opcode`, masked with a key of zeros (so the payload stays as it is).
std::string client_frame(std::uint8_t opcode, const std::string& payload) {
  std::string frame{static_cast<char>(0x80 | opcode)};
  if (payload.size() < 126) {
    frame += static_cast<char>(0x80 | payload.size());
  } else {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
  }
  return frame + std::string(4, '\0') + payload;
}

// The opcode and payload of the server's next frame (the server masks nothing).
std::pair<int, std::string> next_frame(HttpTestClient& client) {
  const std::string head = client.read_bytes(2);
  std::uint64_t length = static_cast<std::uint8_t>(head[1]) & 0x7F;
  if (length >= 126) {
    const std::size_t extended = length == 126 ? 2 : 8;
    length = 0;
    for (const char byte : client.read_bytes(extended)) {
      length = length << 8 | static_cast<std::uint8_t>(byte);
    }
  }
  return {head[0] & 0x0F, client.read_bytes(length)};
}

TEST_F(PreviewStreamTest, FramesSentWithTheUpgradeRequestReachTheSessionWhateverTheirNumber) {
  // Ignored text messages, then a Ping whose Pong shows that every early byte arrived.
  std::string early;
  for (int i = 0; i < 8; ++i) early += client_frame(0x1, std::string(1000, 't'));
  early += client_frame(0x9, "early");
  HttpTestClient client(server_.port());
  client.send("GET /preview-stream HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade_fields() + "\r\n" + early);
  ASSERT_EQ(client.read_response(true).status, 101u);
  std::vector<int> opcodes;
  while (opcodes.size() < 3) {
    const auto [opcode, payload] = next_frame(client);
    opcodes.push_back(opcode);
    if (opcode == 0xA) {
      EXPECT_EQ(payload, "early");
    }
  }
  EXPECT_EQ(std::ranges::count(opcodes, 0xA), 1) << "the Pong, beside the opening preview and its repeat";
}

TEST_F(PreviewStreamTest, ASessionLeavesTheBroadcastWhenItEnds) {
  {
    WebSocketTestClient client(server_.port());
    skip_opening(client);
    EXPECT_EQ(state_.preview.updates().subscriber_count(), 1u);
  }
  // Nothing is broadcast meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + WebSocketTestClient::kGuard;
  while (state_.preview.updates().subscriber_count() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ(state_.preview.updates().subscriber_count(), 0u);
}

TEST_F(PreviewStreamTest, WhileEveryStreamPlaceIsHeldAnUpgradeIsRefusedAndSetsNothing) {
  std::vector<std::shared_ptr<ConnectionTakeover>> held;
  while (auto takeover = state_.preview_streams.takeover()) held.push_back(std::move(takeover));
  EXPECT_EQ(held.size(), connection_caps(platform().process.open_handle_limit()).preview_streams);
  HttpTestClient refused(server_.port());
  refused.send("GET /preview-stream?maxWidth=640 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + upgrade_fields() +
               "\r\n");
  const RawResponse response = refused.read_response();
  EXPECT_EQ(response.status, 503u);
  EXPECT_EQ(response.body, "Service Unavailable: too many preview streams are open");
  EXPECT_EQ(state_.preview.settings(), PreviewSettings{});
  held.pop_back();
  WebSocketTestClient admitted(server_.port());
  EXPECT_TRUE(admitted.next_message()) << "a place given back is taken again";
}

TEST_F(PreviewStreamTest, TheUpgradeAppliesItsQueryLenientlyBeforeTheSessionStarts) {
  Router router = routes();
  struct Case {
    std::string query;
    PreviewSettings expected;
  };
  const Case cases[] = {
      {"maxWidth=640&quality=75&intervalMs=300", {640, 75, 300}},
      {"maxWidth=abc&quality=75&other=1", {1280, 75, 125}},
      {"", {1280, 60, 125}},
  };
  for (const Case& c : cases) {
    state_.preview.update_preview_settings(5000, 90, 1000);
    HttpRequest request{.method = "GET", .path = "/preview-stream", .query = c.query};
    for (const auto& [name, value] : kUpgradeHeaders) request.headers.add(name, value);
    EXPECT_TRUE(router.dispatch(request).takeover) << c.query;
    EXPECT_EQ(state_.preview.settings(), c.expected) << c.query;
  }
}

TEST_F(PreviewStreamTest, AFreshProcessCapturesForTheFirstMessageWhichThenArrivesTwice) {
  WebSocketTestClient client(server_.port(), "/preview-stream?maxWidth=640&quality=75&intervalMs=300");
  const nlohmann::json first = parsed(client.next_message());
  EXPECT_EQ(first["previewSequence"], 1u);
  EXPECT_EQ(first["previewCached"], false);
  EXPECT_EQ(first["mode"], "desktop");
  EXPECT_EQ(parsed(client.next_message()), first);
  EXPECT_EQ(first["previewSequence"], state_.preview.latest()->sequence);
  EXPECT_EQ(state_.preview.settings(), PreviewSettings{}) << "the session restores the defaults";
  round_trip(client);
  EXPECT_EQ(client.next_message(Limit::zero()), std::nullopt);
}

TEST_F(PreviewStreamTest, APreviewOlderThanOneSentIsSkipped) {
  WebSocketTestClient client(server_.port());
  skip_opening(client);
  for (const std::uint64_t sequence : {0, 1, 3, 2, 3})
    state_.preview.updates().send(preview_message(sequence));
  EXPECT_EQ(parsed(client.next_message())["previewSequence"], 1u) << "a repeat of the newest is sent";
  EXPECT_EQ(parsed(client.next_message())["previewSequence"], 3u);
  EXPECT_EQ(parsed(client.next_message())["previewSequence"], 3u);
  round_trip(client);
  EXPECT_EQ(client.next_message(Limit::zero()), std::nullopt);
}

TEST_F(PreviewStreamTest, AStoredPreviewIsTheFirstMessageAsItIs) {
  const RawResponse polled = http_post_json(server_.port(), "/capture-screen-preview", "{}");
  const nlohmann::json stored = nlohmann::json::parse(polled.body);
  clock().advance(milliseconds(1000));
  WebSocketTestClient client(server_.port());
  EXPECT_EQ(parsed(client.next_message()), stored);
  round_trip(client);
  EXPECT_EQ(client.next_message(Limit::zero()), std::nullopt) << "no capture, no second message";
}

TEST_F(PreviewStreamTest, ChangesArriveForFiveSecondsAfterConnectingThenNothingWhileOpen) {
  WebSocketTestClient client(server_.port());
  EXPECT_EQ(parsed(client.next_message())["previewSequence"], 1u);
  EXPECT_EQ(parsed(client.next_message())["previewSequence"], 1u);
  std::uint64_t sequence = 1;
  for (std::uint32_t elapsed = 500; elapsed <= 7000; elapsed += 500) {
    paint(0xFF000000 | (elapsed * 2654435761u >> 8));
    clock().advance(milliseconds(500));
    state_.preview.refresh(clock().monotonic_time());
    if (elapsed <= 5000) {
      EXPECT_EQ(parsed(client.next_message())["previewSequence"], ++sequence) << elapsed << " ms";
    }
  }
  round_trip(client);
  EXPECT_EQ(client.next_message(Limit::zero()), std::nullopt) << "the viewer went inactive";
  paint(kGreen);
  http_post_json(server_.port(), "/capture-screen-preview", "{}");
  EXPECT_EQ(parsed(client.next_message())["previewSequence"], sequence + 1) << "still open";
}

// A preview is written as its stream message once, when the cache stores it, and every session
// sends that text: a message that says something of its own arrives as it is at every viewer,
// however its image would be written anew.
TEST_F(PreviewStreamTest, EverySessionSendsThePreviewsMessageAsTheCacheWroteItOnce) {
  std::vector<std::unique_ptr<WebSocketTestClient>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<WebSocketTestClient>(server_.port()));
    if (i == 0) {
      skip_opening(*clients.back());
    } else {
      EXPECT_TRUE(clients.back()->next_message()) << "the stored preview";
    }
  }
  Preview preview{.sequence = 50};
  preview.image.base64 = "Zm9vYg==";
  preview.message = {R"({"written":"once","base64":")", R"("})"};
  state_.preview.updates().send(std::make_shared<const Preview>(std::move(preview)));
  for (const auto& client : clients)
    EXPECT_EQ(client->next_message(), R"({"written":"once","base64":"Zm9vYg=="})");
}

TEST_F(PreviewStreamTest, AnswersAPingWithItsPayloadAndIgnoresOtherMessages) {
  WebSocketTestClient client(server_.port());
  skip_opening(client);
  client.send_text(R"({"maxWidth":640,"intervalMs":1000})");
  ASSERT_TRUE(client.send_binary_frame(1000));
  client.ping("abc");
  EXPECT_EQ(client.next_pong(), "abc");
  EXPECT_EQ(client.next_message(Limit::zero()), std::nullopt);
  EXPECT_EQ(state_.preview.settings(), PreviewSettings{});
}

TEST_F(PreviewStreamTest, AFrameOver16MiBEndsTheConnection) {
  WebSocketTestClient client(server_.port());
  skip_opening(client);
  ASSERT_TRUE(client.send_binary_frame(16 * 1024 * 1024));
  round_trip(client);
  client.send_binary_frame(16 * 1024 * 1024 + 1);
  EXPECT_TRUE(client.ended());
}

TEST_F(PreviewStreamTest, ASlowReaderLosesTheOldestPreviewsAndGetsTheNewest) {
  WebSocketTestClient client(server_.port(), "/preview-stream", 64 * 1024);
  skip_opening(client);
  // Large enough that the socket buffers hold a few at most while the client reads nothing.
  const std::string padding(512 * 1024, 'p');
  for (std::uint64_t sequence = 101; sequence <= 140; ++sequence)
    state_.preview.updates().send(preview_message(sequence, padding));
  std::vector<int> received;
  while (received.empty() || received.back() < 140) {
    const auto message = client.next_message();
    ASSERT_TRUE(message);
    // {"base64":"…","previewSequence":N}: the number is read without parsing the padding.
    received.push_back(std::stoi(message->substr(message->rfind(':') + 1)));
  }
  EXPECT_TRUE(std::ranges::adjacent_find(received, std::greater_equal<>{}) == received.end()) << "in order";
  EXPECT_LT(received.size(), 40u);
  ASSERT_GE(received.size(), 8u);
  std::vector<int> newest(8);
  std::iota(newest.begin(), newest.end(), 133);
  EXPECT_EQ(std::vector<int>(received.end() - 8, received.end()), newest);
}

TEST(IncomingFrameLimit, RefusesTheFirstFrameThatDeclaresMoreThanTheLimit) {
  // Client frames: FIN + opcode, the masked length byte, its extension, the mask key, the payload.
  const auto frame_header = [](std::uint64_t length) {
    std::string header = "\x82";
    if (length < 126) {
      header += static_cast<char>(0x80 | length);
    } else if (length <= 0xFFFF) {
      header += static_cast<char>(0x80 | 126);
      for (int shift = 8; shift >= 0; shift -= 8) header += static_cast<char>(length >> shift & 0xFF);
    } else {
      header += static_cast<char>(0x80 | 127);
      for (int shift = 56; shift >= 0; shift -= 8) header += static_cast<char>(length >> shift & 0xFF);
    }
    return header + "MASK";
  };
  struct Case {
    std::uint64_t limit;
    std::vector<std::uint64_t> frames;
    bool within;
  };
  const Case cases[] = {
      {70000, {0, 5, 125, 126, 300, 70000}, true},
      {1000, {1000, 1000}, true},
      {1000, {1000, 1001}, false},
      {1000, {std::uint64_t{1} << 63}, false},
  };
  for (const Case& c : cases) {
    std::string stream;
    for (std::uint64_t length : c.frames) {
      stream += frame_header(length);
      if (length <= c.limit) stream += std::string(length, 'x');
    }
    IncomingFrameLimit whole(c.limit), bytewise(c.limit);
    // A header may arrive in pieces: byte by byte must agree with all at once.
    bool bytewise_within = true;
    for (char byte : stream)
      bytewise_within = bytewise.observe(std::string_view(&byte, 1)) && bytewise_within;
    EXPECT_EQ(whole.observe(stream), c.within) << c.frames.back();
    EXPECT_EQ(bytewise_within, c.within) << c.frames.back();
  }
}

}  // namespace
}  // namespace sh::testing

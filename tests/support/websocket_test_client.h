#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sh::testing {

// A loopback WebSocket client (Beast) for one test. It reads only while a test waits for
// something, so a test that waits for nothing is a reader that has stopped reading. Waits end
// after `limit` of real time, a guard against a hanging test, never a pause.
class WebSocketTestClient {
 public:
  using Limit = std::chrono::milliseconds;
  static constexpr Limit kGuard = std::chrono::seconds(10);

  // Connects and upgrades with GET `target`; `receive_buffer` sets the socket's receive buffer
  // size first. Throws when the upgrade fails.
  explicit WebSocketTestClient(std::uint16_t port, const std::string& target = "/preview-stream",
                               std::optional<int> receive_buffer = std::nullopt);
  ~WebSocketTestClient();
  WebSocketTestClient(const WebSocketTestClient&) = delete;
  WebSocketTestClient& operator=(const WebSocketTestClient&) = delete;

  // The next text or binary message; none when the connection ended or nothing came in time.
  std::optional<std::string> next_message(Limit limit = kGuard);
  // The payload of the next Pong; none as above.
  std::optional<std::string> next_pong(Limit limit = kGuard);
  // Whether the server ended the connection within `limit`; messages still unread are dropped.
  bool ended(Limit limit = kGuard);

  void ping(const std::string& payload);
  void send_text(const std::string& text);
  // One frame of `size` bytes (a binary message); false when the connection failed meanwhile.
  bool send_binary_frame(std::size_t size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sh::testing

#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sh::testing {

struct RawResponse {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
};

// A blocking loopback client that sends requests as raw bytes, so tests control every header.
class HttpTestClient {
 public:
  // Connects; `receive_buffer` sets the socket's receive buffer size first.
  explicit HttpTestClient(std::uint16_t port, std::optional<int> receive_buffer = std::nullopt);
  ~HttpTestClient();
  HttpTestClient(const HttpTestClient&) = delete;
  HttpTestClient& operator=(const HttpTestClient&) = delete;

  void send(const std::string& bytes);
  // Reads one response; `head` when it answers a HEAD request (no body follows).
  RawResponse read_response(bool head = false);
  // Reads exactly `count` raw bytes (after a protocol switch).
  std::string read_bytes(std::size_t count);
  // Every byte until the server closes the connection.
  std::string read_to_end();
  // True when the server has closed the connection (reads end of stream).
  bool closed_by_server();
  // Whether a byte, or the end of the stream, arrives within `limit`; reads nothing.
  bool received_within(std::chrono::milliseconds limit);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A GET with a loopback Host and `Connection: close`, on a connection of its own.
RawResponse http_get(std::uint16_t port, const std::string& path);
// A POST of a JSON body with a loopback Host.
RawResponse http_post_json(std::uint16_t port, const std::string& path, const std::string& body);

}  // namespace sh::testing

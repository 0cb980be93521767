#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace sh::bench {

// A blocking HTTP/1.1 client on one persistent loopback connection, for timing a route from
// the request to the last byte of its reply.
class LoopbackClient {
 public:
  explicit LoopbackClient(std::uint16_t port);
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;
  ~LoopbackClient();

  // Sends `GET path` and reads the whole reply; the body stays in `body()` until the next call.
  // Returns the status code.
  unsigned get(std::string_view path);
  const std::vector<char>& body() const { return body_; }

 private:
  void fill();

  int socket_ = -1;
  std::vector<char> buffer_;  // bytes read past the previous reply
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::vector<char> body_;
};

}  // namespace sh::bench

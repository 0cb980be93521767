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
  // Sends `POST path` with a JSON body and reads the whole reply, as `get` does.
  unsigned post_json(std::string_view path, std::string_view body);
  const std::vector<char>& body() const { return body_; }

 private:
  // Sends the whole request and reads its reply.
  unsigned exchange(std::string_view request);
  void fill();

  int socket_ = -1;
  std::vector<char> buffer_;  // bytes read past the previous reply
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::vector<char> body_;
};

}  // namespace sh::bench

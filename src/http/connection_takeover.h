#pragma once

// Asio's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>

#include "http/http_message.h"

namespace sh {

// A connection handed over by the HTTP layer after a request whose reply asked for it.
struct TakenConnection {
  boost::asio::ip::tcp::socket socket;
  std::string leftover;  // bytes the server had read past the end of the request
  HttpRequest request;
};

// What a route puts into its reply to own the connection from then on (a protocol upgrade). The
// server writes nothing for the request and runs `run` as the connection's task on the runtime
// thread; the connection ends when it returns. The connection comes behind a pointer because GCC 12
// copies a coroutine's by-value class parameters bytewise, which breaks short strings.
class ConnectionTakeover {
 public:
  virtual ~ConnectionTakeover() = default;
  virtual boost::asio::awaitable<void> run(std::unique_ptr<TakenConnection> connection) = 0;
};

}  // namespace sh

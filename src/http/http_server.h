#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "common/os_error.h"
#include "common/tcp_connection.h"
#include "http/router.h"

namespace boost::asio {
class io_context;
}

namespace sh {

// How much a connection may send and how long it may take. Every step of a request that waits for
// the client has a time limit of its own, counted from the step's start however steadily bytes
// arrive, so that a client keeping to every limit still cannot hold a connection for long without
// making progress (docs/architecture.md says why each limit is what it is).
struct HttpServerOptions {
  // A longer request body is not read: the request reaches its route marked `body_over_limit`.
  // The bytes of a chunked body's extensions and trailers count toward it as well.
  std::size_t body_limit = 2 * 1024 * 1024;
  // A longer header section, counted whole however many reads bring it, is answered 431.
  std::size_t header_limit = 64 * 1024;
  // From the first byte of a request to the end of its header section; then 408.
  std::chrono::milliseconds header_time = std::chrono::seconds(30);
  // From the end of the header section to the end of the body; then 408.
  std::chrono::milliseconds body_time = std::chrono::seconds(30);
  // From the start of a reply to its last byte taken by the client; then the connection closes.
  std::chrono::milliseconds reply_time = std::chrono::seconds(30);
  // A persistent connection without a request under way is closed after this long.
  std::chrono::milliseconds idle_time = std::chrono::minutes(5);
  // At most this many connections are open at once. At the cap a new connection takes the place
  // of the one that matters least (`OpenConnections`); only while every connection is taken over
  // does it wait for one to end.
  std::size_t max_connections = 512;
  // Asked once for each accepted connection, before any of its bytes is read: an error text
  // refuses the peer (403 with the text, then the connection closes). Unset, every peer is served.
  std::function<std::expected<void, std::string>(const TcpConnectionEnds&)> admit_peer;
};

// The loopback HTTP/1.1 listener and its connections, all on one io_context.
class HttpServer {
 public:
  virtual ~HttpServer() = default;

  // Binds 127.0.0.1 with a port chosen by the system.
  static std::expected<std::unique_ptr<HttpServer>, OsError> bind_loopback(boost::asio::io_context& io);

  virtual std::uint16_t port() const = 0;
  // Starts accepting; every connection becomes a task on the io_context. The router must
  // outlive the io_context's run.
  virtual void serve(const Router& router, const HttpServerOptions& options) = 0;
};

}  // namespace sh

#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>

#include "common/os_error.h"
#include "http/router.h"

namespace boost::asio {
class io_context;
}

namespace sh {

// The loopback HTTP/1.1 listener and its connections, all on one io_context.
class HttpServer {
 public:
  virtual ~HttpServer() = default;

  // Binds 127.0.0.1 with a port chosen by the system.
  static std::expected<std::unique_ptr<HttpServer>, OsError> bind_loopback(boost::asio::io_context& io);

  virtual std::uint16_t port() const = 0;
  // Starts accepting; every connection becomes a task on the io_context. A request body longer
  // than `body_limit` is not read: the request reaches its route marked `body_over_limit`, and
  // the connection closes after the reply. The router must outlive the io_context's run.
  virtual void serve(const Router& router, std::size_t body_limit) = 0;
};

}  // namespace sh

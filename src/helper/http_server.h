#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "helper/router.h"
#include "os/process.h"

namespace boost::asio {
class io_context;
}

namespace sh {

// The loopback HTTP/1.1 listener and its connections, all on one io_context.
class HttpServer {
 public:
  virtual ~HttpServer() = default;

  // Binds 127.0.0.1 with a port chosen by the system.
  static std::expected<std::unique_ptr<HttpServer>, std::string> bind_loopback(boost::asio::io_context& io,
                                                                               os::Process& process);

  virtual std::uint16_t port() const = 0;
  // Starts accepting; every connection becomes a task on the io_context. The router must
  // outlive the io_context's run.
  virtual void serve(const Router& router) = 0;
};

}  // namespace sh

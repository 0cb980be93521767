#pragma once

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <memory>
#include <thread>

#include "http/http_server.h"
#include "http/router.h"

namespace sh::testing {

// A helper HTTP server on a loopback port, served by a thread of its own for one test.
class TestServer {
 public:
  explicit TestServer(Router router, HttpServerOptions options = {});
  ~TestServer();

  std::uint16_t port() const { return server_->port(); }

 private:
  boost::asio::io_context io_;
  Router router_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
};

}  // namespace sh::testing

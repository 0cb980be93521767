#include "support/test_server.h"

#include <stdexcept>

namespace sh::testing {

TestServer::TestServer(Router router, HttpServerOptions options) : io_(1), router_(std::move(router)) {
  auto server = HttpServer::bind_loopback(io_);
  if (!server) throw std::runtime_error(server.error().message);
  server_ = std::move(*server);
  server_->serve(router_, options);
  thread_ = std::thread([this] { io_.run(); });
}

TestServer::~TestServer() {
  io_.stop();
  thread_.join();
}

}  // namespace sh::testing

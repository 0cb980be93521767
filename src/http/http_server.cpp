#include "http/http_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>

#include "http/http_connection.h"
#include "http/network_error.h"

namespace sh {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

bool is_transient_accept_error(const boost::system::error_code& ec) {
  return ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::connection_refused;
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, const Router& router, std::size_t body_limit) {
  auto executor = co_await asio::this_coro::executor;
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) {
      asio::co_spawn(executor, serve_connection(std::move(socket), router, body_limit), asio::detached);
    } else if (!is_transient_accept_error(ec)) {
      asio::steady_timer pause(executor, std::chrono::seconds(1));
      co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
  }
}

class BeastHttpServer final : public HttpServer {
 public:
  BeastHttpServer(asio::io_context& io, tcp::acceptor acceptor, std::uint16_t port)
      : io_(io), acceptor_(std::move(acceptor)), port_(port) {}

  std::uint16_t port() const override { return port_; }

  void serve(const Router& router, std::size_t body_limit) override {
    asio::co_spawn(io_, accept_loop(acceptor_, router, body_limit), asio::detached);
  }

 private:
  asio::io_context& io_;
  tcp::acceptor acceptor_;
  std::uint16_t port_;
};

}  // namespace

std::expected<std::unique_ptr<HttpServer>, OsError> HttpServer::bind_loopback(asio::io_context& io) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
  tcp::acceptor acceptor(io);
  boost::system::error_code ec;
  if (acceptor.open(endpoint.protocol(), ec); ec) return std::unexpected(network_error(ec));
  if (acceptor.bind(endpoint, ec); ec) return std::unexpected(network_error(ec));
  if (acceptor.listen(asio::socket_base::max_listen_connections, ec); ec) {
    return std::unexpected(network_error(ec));
  }
  const tcp::endpoint local = acceptor.local_endpoint(ec);
  if (ec) return std::unexpected(network_error(ec));
  return std::make_unique<BeastHttpServer>(io, std::move(acceptor), local.port());
}

}  // namespace sh

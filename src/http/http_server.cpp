#include "http/http_server.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <exception>

#include "http/admitted_connection.h"
#include "http/network_error.h"

namespace sh {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

bool is_transient_accept_error(const boost::system::error_code& ec) {
  return ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::connection_refused;
}

class BeastHttpServer final : public HttpServer {
 public:
  BeastHttpServer(asio::io_context& io, tcp::acceptor acceptor, std::uint16_t port)
      : io_(io), acceptor_(std::move(acceptor)), port_(port), back_off_(io), slot_freed_(io) {}

  std::uint16_t port() const override { return port_; }

  void serve(const Router& router, const HttpServerOptions& options) override {
    router_ = &router;
    options_ = options;
    asio::co_spawn(io_, accept_loop(), [](const std::exception_ptr&) {});
  }

 private:
  // Accepts while fewer than the most connections are open. Everything a failure needs is made
  // up front: when descriptors run out, making a timer may fail too.
  asio::awaitable<void> accept_loop() {
    for (;;) {
      boost::system::error_code ec;
      while (open_connections_ >= options_.max_connections) {
        slot_freed_.expires_at(asio::steady_timer::time_point::max());
        co_await slot_freed_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      }
      ConnectionSocket socket =
          co_await acceptor_.async_accept(io_, asio::redirect_error(asio::use_awaitable, ec));
      if (!ec) {
        ++open_connections_;
        asio::co_spawn(io_, admit_and_serve(std::move(socket), *router_, options_),
                       [this](const std::exception_ptr&) { connection_ended(); });
      } else if (!is_transient_accept_error(ec)) {
        back_off_.expires_after(std::chrono::seconds(1));
        co_await back_off_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      }
    }
  }

  void connection_ended() {
    --open_connections_;
    slot_freed_.cancel();
  }

  asio::io_context& io_;
  tcp::acceptor acceptor_;
  std::uint16_t port_;
  asio::steady_timer back_off_;
  asio::steady_timer slot_freed_;  // waited on while the connections are at their most
  const Router* router_ = nullptr;
  HttpServerOptions options_;
  std::size_t open_connections_ = 0;
};

}  // namespace

std::expected<std::unique_ptr<HttpServer>, OsError> HttpServer::bind_loopback(asio::io_context& io) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
  tcp::acceptor acceptor(io);
  boost::system::error_code ec;
  if (acceptor.open(endpoint.protocol(), ec); ec) return std::unexpected(network_error(ec));
#ifdef _WIN32
  // No other socket may bind the same address and port while the helper listens, not even one
  // that asks to share it (SO_REUSEADDR).
  using ExclusiveAddressUse = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  if (acceptor.set_option(ExclusiveAddressUse(true), ec); ec) return std::unexpected(network_error(ec));
#endif
  if (acceptor.bind(endpoint, ec); ec) return std::unexpected(network_error(ec));
  if (acceptor.listen(asio::socket_base::max_listen_connections, ec); ec) {
    return std::unexpected(network_error(ec));
  }
  const tcp::endpoint local = acceptor.local_endpoint(ec);
  if (ec) return std::unexpected(network_error(ec));
  return std::make_unique<BeastHttpServer>(io, std::move(acceptor), local.port());
}

}  // namespace sh

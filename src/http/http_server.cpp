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
#include <optional>

#include "http/admitted_connection.h"
#include "http/network_error.h"
#include "http/open_connections.h"

namespace sh {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

bool is_transient_accept_error(const boost::system::error_code& ec) {
  return ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::connection_refused;
}

// The process (or the system) has no descriptor, or no socket, left for a new connection.
bool is_out_of_descriptors(const boost::system::error_code& ec) {
  return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
         ec == boost::system::errc::too_many_files_open_in_system;
}

class BeastHttpServer final : public HttpServer {
 public:
  BeastHttpServer(asio::io_context& io, tcp::acceptor acceptor, std::uint16_t port)
      : io_(io),
        acceptor_(std::move(acceptor)),
        port_(port),
        back_off_(io),
        slot_freed_(io),
        connections_([this] { slot_freed_.cancel(); }) {}

  std::uint16_t port() const override { return port_; }

  void serve(const Router& router, const HttpServerOptions& options) override {
    router_ = &router;
    options_ = options;
    asio::co_spawn(io_, accept_loop(), [](const std::exception_ptr&) {});
  }

 private:
  // Accepts connection after connection. At the cap, or when descriptors run out before it, the
  // connection that matters least makes room for the new one. Everything a failure needs is made
  // up front: when descriptors run out, making a timer may fail too.
  asio::awaitable<void> accept_loop() {
    for (;;) {
      boost::system::error_code ec;
      ConnectionSocket socket =
          co_await acceptor_.async_accept(io_, asio::redirect_error(asio::use_awaitable, ec));
      if (!ec) {
        // A peer that may not connect is answered and closed apart, and makes no one give way.
        std::optional<ConnectionSocket> admitted = admitted_connection(std::move(socket), options_);
        if (!admitted) continue;
        while (connections_.size() >= options_.max_connections && !connections_.close_one()) {
          co_await wait_for_a_free_slot(ec);
        }
        start_connection(std::move(*admitted), *router_, options_, connections_);
      } else if (is_out_of_descriptors(ec) && connections_.close_one()) {
        continue;  // the waiting connection is accepted in the place just freed
      } else if (!is_transient_accept_error(ec)) {
        back_off_.expires_after(std::chrono::seconds(1));
        co_await back_off_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      }
    }
  }

  // Until a connection ends (every one is taken over, so none can be closed to make room).
  asio::awaitable<void> wait_for_a_free_slot(boost::system::error_code& ec) {
    slot_freed_.expires_at(asio::steady_timer::time_point::max());
    return slot_freed_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }

  asio::io_context& io_;
  tcp::acceptor acceptor_;
  std::uint16_t port_;
  asio::steady_timer back_off_;
  asio::steady_timer slot_freed_;  // waited on while every connection at the cap is taken over
  const Router* router_ = nullptr;
  HttpServerOptions options_;
  OpenConnections connections_;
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

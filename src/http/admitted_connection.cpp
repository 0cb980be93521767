#include "http/admitted_connection.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <optional>

#include "http/reply_head.h"

namespace sh {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

constexpr asio::use_awaitable_t<ConnectionExecutor> kRefusalAwait;
// How long and how much of what a refused peer sent is read and dropped before closing.
constexpr std::chrono::seconds kLingerTime{2};
constexpr std::size_t kLingerBytes = 64 * 1024;

Ipv4Endpoint ipv4_end(const tcp::endpoint& endpoint) {
  return {endpoint.address().is_v4() ? endpoint.address().to_v4().to_uint() : 0, endpoint.port()};
}

// Both ends, or none when the peer is gone already.
std::optional<TcpConnectionEnds> connection_ends(const ConnectionSocket& socket) {
  error_code ec;
  const tcp::endpoint local = socket.local_endpoint(ec);
  if (ec) return std::nullopt;
  const tcp::endpoint remote = socket.remote_endpoint(ec);
  if (ec) return std::nullopt;
  return TcpConnectionEnds{ipv4_end(local), ipv4_end(remote)};
}

// After the reply the sending side is shut and what the peer had sent is read and dropped, for
// a bounded time and amount: closing with unread bytes would reset the connection, and a reset
// can destroy the reply before the peer reads it.
asio::awaitable<void, ConnectionExecutor> refuse(ConnectionSocket socket, std::string reason) {
  std::string head;
  const HttpReply reply = plain_text_reply(403, std::move(reason));
  write_reply_head(head, reply, 11, false);
  const std::array<asio::const_buffer, 2> buffers = {asio::buffer(head), asio::buffer(reply.body.part(0))};
  error_code ec;
  co_await asio::async_write(socket, buffers, asio::redirect_error(kRefusalAwait, ec));
  if (ec) co_return;
  socket.shutdown(tcp::socket::shutdown_send, ec);
  asio::basic_waitable_timer<asio::steady_timer::clock_type,
                             asio::wait_traits<asio::steady_timer::clock_type>, ConnectionExecutor>
      linger(socket.get_executor(), kLingerTime);
  linger.async_wait([&socket](const error_code& expired) {
    error_code ignored;
    if (!expired) socket.cancel(ignored);
  });
  std::array<char, 4096> dropped;
  for (std::size_t total = 0; !ec && total < kLingerBytes;) {
    total += co_await socket.async_read_some(asio::buffer(dropped), asio::redirect_error(kRefusalAwait, ec));
  }
}

}  // namespace

std::optional<ConnectionSocket> admitted_connection(ConnectionSocket socket,
                                                    const HttpServerOptions& options) {
  if (!options.admit_peer) return socket;
  const auto ends = connection_ends(socket);
  if (!ends) return std::nullopt;
  auto admitted = options.admit_peer(*ends);
  if (admitted) return socket;
  const ConnectionExecutor executor = socket.get_executor();
  asio::co_spawn(executor, refuse(std::move(socket), std::move(admitted.error())), asio::detached);
  return std::nullopt;
}

}  // namespace sh

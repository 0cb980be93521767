#pragma once

// The WebSocket of a taken-over connection, on Beast. Heavy: include it only where a WebSocket
// session runs.

// Asio's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <algorithm>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "http/connection_takeover.h"
#include "http/websocket_frame_limit.h"

namespace sh {

// Incoming messages up to 64 MiB, in frames of up to 16 MiB each.
inline constexpr std::size_t kWebSocketMessageLimit = 64 * 1024 * 1024;
inline constexpr std::size_t kWebSocketFrameLimit = 16 * 1024 * 1024;

// The connection's socket seen through the frame limit: a read that brings in the header of an
// oversized frame fails with `message_too_big`, which ends the WebSocket without a close frame.
// The bytes that arrived with the upgrade request come first, as if read from the socket.
class FrameLimitedSocket {
 public:
  using executor_type = boost::asio::ip::tcp::socket::executor_type;
  using next_layer_type = boost::asio::ip::tcp::socket;

  explicit FrameLimitedSocket(boost::asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

  executor_type get_executor() { return socket_.get_executor(); }
  next_layer_type& next_layer() { return socket_; }
  // Bytes of the stream that arrived by another way (with the upgrade request): the first reads
  // return them, however many they are.
  void set_early_bytes(std::string_view bytes) { early_.assign(bytes); }

  template <class MutableBuffers, class Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return boost::asio::async_compose<Token, void(boost::system::error_code, std::size_t)>(
        [this, buffers, step = ReadStep::start](auto& self, boost::system::error_code ec = {},
                                                std::size_t read = 0) mutable {
          if (step == ReadStep::start) {
            if (early_.empty()) {
              step = ReadStep::socket;
              socket_.async_read_some(buffers, std::move(self));
            } else {
              step = ReadStep::early;
              boost::asio::post(std::move(self));  // a read never completes inside the call that starts it
            }
            return;
          }
          if (step == ReadStep::early) read = take_early_bytes(buffers);
          if (!ec && !observe_read(buffers, read)) ec = boost::beast::websocket::error::message_too_big;
          self.complete(ec, read);
        },
        token, socket_);
  }

  template <class ConstBuffers, class Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    return socket_.async_write_some(buffers, std::forward<Token>(token));
  }

 private:
  enum class ReadStep { start, early, socket };

  template <class MutableBuffers>
  std::size_t take_early_bytes(const MutableBuffers& buffers) {
    const std::size_t taken = boost::asio::buffer_copy(buffers, boost::asio::buffer(early_));
    early_.erase(0, taken);
    return taken;
  }

  template <class MutableBuffers>
  bool observe_read(const MutableBuffers& buffers, std::size_t read) {
    for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
      if (read == 0) break;
      const std::size_t size = std::min(read, buffer.size());
      if (!limit_.observe(std::string_view(static_cast<const char*>(buffer.data()), size))) return false;
      read -= size;
    }
    return true;
  }

  boost::asio::ip::tcp::socket socket_;
  std::string early_;
  IncomingFrameLimit limit_{kWebSocketFrameLimit};
};

// How the WebSocket layer closes the connection under a FrameLimitedSocket: as the socket's.
void teardown(boost::beast::role_type role, FrameLimitedSocket& socket, boost::system::error_code& ec);
template <class Handler>
void async_teardown(boost::beast::role_type role, FrameLimitedSocket& socket, Handler&& handler) {
  boost::beast::websocket::async_teardown(role, socket.next_layer(), std::forward<Handler>(handler));
}

// A server WebSocket without compression.
using WebSocket = boost::beast::websocket::stream<FrameLimitedSocket, false>;

// Completes the upgrade of a connection whose request passed `websocket_upgrade_refusal`: sets
// the stream's limits, whole messages sent as one frame, and answers 101 Switching Protocols
// with the accept key. Bytes the client sent after its request are the stream's first bytes,
// whatever their number. An error when the upgrade failed (the peer went away).
boost::asio::awaitable<boost::system::error_code> accept_websocket(WebSocket& socket,
                                                                   const TakenConnection& connection);

}  // namespace sh

#include "http/websocket_stream.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <string>

namespace sh {
namespace {

// The upgrade request as the WebSocket layer reads it: only what its handshake needs, so that its
// own checks agree with the ones already passed (tokens anywhere in repeated fields, for one).
std::string upgrade_request_text(const HttpRequest& request) {
  return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
         "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: " +
         std::string(request.headers.find("Sec-WebSocket-Key").value_or("")) + "\r\n\r\n";
}

}  // namespace

void teardown(boost::beast::role_type role, FrameLimitedSocket& socket, boost::system::error_code& ec) {
  boost::beast::websocket::teardown(role, socket.next_layer(), ec);
}

boost::asio::awaitable<boost::system::error_code> accept_websocket(WebSocket& socket,
                                                                   const TakenConnection& connection) {
  socket.read_message_max(kWebSocketMessageLimit);
  socket.auto_fragment(false);
  boost::system::error_code ec;
  // Not handed to the handshake with the request: it holds only 1536 bytes.
  socket.next_layer().set_early_bytes(connection.leftover);
  const std::string handshake = upgrade_request_text(connection.request);
  co_await socket.async_accept(boost::asio::buffer(handshake),
                               boost::asio::redirect_error(boost::asio::use_awaitable, ec));
  co_return ec;
}

}  // namespace sh

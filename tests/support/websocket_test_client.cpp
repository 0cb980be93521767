#include "support/websocket_test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <functional>

namespace sh::testing {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;

struct WebSocketTestClient::Impl {
  asio::io_context io;
  websocket::stream<tcp::socket> socket{io};
  boost::beast::flat_buffer buffer;
  std::deque<std::string> messages;
  std::deque<std::string> pongs;
  bool reading = false;
  std::optional<error_code> failure;

  void keep_reading() {
    if (reading || failure) return;
    reading = true;
    socket.async_read(buffer, [this](error_code ec, std::size_t) {
      reading = false;
      if (ec) {
        failure = ec;
        return;
      }
      messages.push_back(boost::beast::buffers_to_string(buffer.data()));
      buffer.consume(buffer.size());
    });
  }

  // Runs the client's work until `done` holds, the connection failed or the limit passed.
  void run_until(const std::function<bool()>& done, Limit limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && !failure && std::chrono::steady_clock::now() < deadline) {
      keep_reading();
      io.restart();
      io.run_one_until(deadline);
    }
  }

  // Runs one write-like operation to its end.
  void run_operation(const std::function<void(std::function<void(error_code)>)>& start) {
    std::optional<error_code> result;
    start([&result](error_code ec) { result = ec; });
    run_until([&] { return result.has_value(); }, kGuard);
    if (result && *result && !failure) failure = *result;
  }

  static std::optional<std::string> take(std::deque<std::string>& queue) {
    if (queue.empty()) return std::nullopt;
    std::string front = std::move(queue.front());
    queue.pop_front();
    return front;
  }
};

WebSocketTestClient::WebSocketTestClient(std::uint16_t port, const std::string& target,
                                         std::optional<int> receive_buffer)
    : impl_(std::make_unique<Impl>()) {
  tcp::socket& socket = impl_->socket.next_layer();
  socket.open(tcp::v4());
  if (receive_buffer) socket.set_option(asio::socket_base::receive_buffer_size(*receive_buffer));
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  impl_->socket.auto_fragment(false);
  impl_->socket.read_message_max(0);
  impl_->socket.control_callback([this](websocket::frame_type kind, boost::beast::string_view payload) {
    if (kind == websocket::frame_type::pong) impl_->pongs.emplace_back(payload.data(), payload.size());
  });
  impl_->socket.handshake("127.0.0.1", target);
}

WebSocketTestClient::~WebSocketTestClient() = default;

std::optional<std::string> WebSocketTestClient::next_message(Limit limit) {
  impl_->run_until([this] { return !impl_->messages.empty(); }, limit);
  return Impl::take(impl_->messages);
}

std::optional<std::string> WebSocketTestClient::next_pong(Limit limit) {
  impl_->run_until([this] { return !impl_->pongs.empty(); }, limit);
  return Impl::take(impl_->pongs);
}

bool WebSocketTestClient::ended(Limit limit) {
  impl_->run_until([this] { return impl_->failure.has_value(); }, limit);
  impl_->messages.clear();
  return impl_->failure.has_value();
}

void WebSocketTestClient::ping(const std::string& payload) {
  const websocket::ping_data data(payload.data(), payload.size());
  impl_->run_operation([&](auto done) { impl_->socket.async_ping(data, done); });
}

void WebSocketTestClient::send_text(const std::string& text) {
  impl_->socket.text(true);
  impl_->run_operation([&](auto done) {
    impl_->socket.async_write(asio::buffer(text), [done](error_code ec, std::size_t) { done(ec); });
  });
}

bool WebSocketTestClient::send_binary_frame(std::size_t size) {
  const std::string payload(size, 'x');
  impl_->socket.binary(true);
  impl_->run_operation([&](auto done) {
    impl_->socket.async_write(asio::buffer(payload), [done](error_code ec, std::size_t) { done(ec); });
  });
  return !impl_->failure;
}

}  // namespace sh::testing

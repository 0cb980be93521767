#include "http/http_connection.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <vector>

#include "http/connection_takeover.h"
#include "http/reply_head.h"
#include "http/request_guard.h"

namespace sh {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

using BeastRequest = http::request<http::string_body>;

constexpr std::uint64_t kDrainLimit = 8 * 1024 * 1024;

std::optional<std::string_view> beast_field(const BeastRequest& request, http::field field) {
  const auto it = request.find(field);
  if (it == request.end()) return std::nullopt;
  return std::string_view(it->value().data(), it->value().size());
}

HttpRequest to_http_request(BeastRequest&& request) {
  HttpRequest out;
  out.method = std::string(request.method_string());
  const std::string_view target(request.target().data(), request.target().size());
  const auto question = target.find('?');
  out.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) out.query = std::string(target.substr(question + 1));
  for (const auto& field : request) {
    out.headers.add(std::string(field.name_string()), std::string(field.value()));
  }
  out.version = request.version();
  out.body = std::move(request.body());
  return out;
}

// Writes the reply's head and, unless it answers a HEAD request, its body parts as they are.
asio::awaitable<boost::system::error_code> write_reply(tcp::socket& socket, const HttpReply& reply,
                                                       unsigned version, bool keep_alive, bool head) {
  const std::string head_text = reply_head(reply, version, keep_alive);
  std::vector<asio::const_buffer> buffers;
  buffers.reserve(1 + reply.body.parts().size());
  buffers.push_back(asio::buffer(head_text));
  if (!head) {
    for (const std::string& part : reply.body.parts()) buffers.push_back(asio::buffer(part));
  }
  boost::system::error_code ec;
  co_await asio::async_write(socket, buffers, asio::redirect_error(asio::use_awaitable, ec));
  co_return ec;
}

// A client still sending a refused body would see its connection reset before it reads the
// reply; read and drop a bounded amount first, after saying that nothing more will come.
asio::awaitable<void> drain_refused_body(tcp::socket& socket) {
  boost::system::error_code ec;
  socket.shutdown(tcp::socket::shutdown_send, ec);
  std::array<char, 64 * 1024> scratch;
  for (std::uint64_t drained = 0; !ec && drained < kDrainLimit;) {
    drained +=
        co_await socket.async_read_some(asio::buffer(scratch), asio::redirect_error(asio::use_awaitable, ec));
  }
}

}  // namespace

asio::awaitable<void> serve_connection(tcp::socket socket, const Router& router, std::size_t body_limit) {
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(body_limit);
    boost::system::error_code ec;
    co_await http::async_read(socket, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    const bool oversized = ec == http::error::body_limit;
    if (ec && !oversized) co_return;  // the peer closed, or sent what is not HTTP

    auto& beast_request = parser.get();
    const bool head = beast_request.method() == http::verb::head;
    const bool keep_alive = beast_request.keep_alive() && !oversized;
    const auto refusal =
        check_request_origin(beast_field(beast_request, http::field::host),
                             beast_field(beast_request, http::field::origin), beast_request.version());
    HttpRequest request = to_http_request(std::move(beast_request));
    request.body_over_limit = oversized;
    if (oversized) request.body.clear();
    const HttpReply reply =
        refusal ? plain_text_reply(refusal->status, refusal->text) : router.dispatch(request);
    if (reply.takeover) {
      const auto pending = buffer.data();
      std::string leftover(static_cast<const char*>(pending.data()), pending.size());
      co_await reply.takeover->run(
          std::make_unique<TakenConnection>(std::move(socket), std::move(leftover), std::move(request)));
      co_return;
    }
    ec = co_await write_reply(socket, reply, request.version, keep_alive, head);
    if (ec) co_return;
    if (!keep_alive) {
      if (oversized) co_await drain_refused_body(socket);
      break;
    }
  }
  boost::system::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace sh

#include "helper/http_server.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <array>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>

#include "helper/asio_error_text.h"
#include "helper/request_guard.h"
#include "helper/request_records.h"

namespace sh {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

constexpr std::uint64_t kDrainLimit = 8 * 1024 * 1024;

std::optional<std::string_view> header(const http::request<http::string_body>& request, http::field field) {
  const auto it = request.find(field);
  if (it == request.end()) return std::nullopt;
  return std::string_view(it->value().data(), it->value().size());
}

HttpRequest to_http_request(http::request<http::string_body>&& request) {
  HttpRequest out;
  out.method = std::string(request.method_string());
  const std::string_view target(request.target().data(), request.target().size());
  const auto question = target.find('?');
  out.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) out.query = std::string(target.substr(question + 1));
  if (auto type = header(request, http::field::content_type)) out.content_type = std::string(*type);
  out.body = std::move(request.body());
  return out;
}

// The reply to a request whose body exceeded the limit: what routing or the content type
// would refuse first, else 413.
HttpReply reply_to_oversized_body(const Router& router, const HttpRequest& request) {
  const Router::Route* route = router.find(request.path);
  if (route == nullptr || !Router::allows(*route, request.method)) return router.dispatch(request);
  if (route->method == RouteMethod::post) {
    if (auto rejected = check_json_content_type(request.content_type)) {
      return plain_text_reply(rejected->status, rejected->text);
    }
  }
  return plain_text_reply(413, "Failed to buffer the request body: length limit exceeded");
}

http::response<http::string_body> to_beast_response(HttpReply&& reply, unsigned version, bool keep_alive,
                                                    bool head) {
  http::response<http::string_body> response{static_cast<http::status>(reply.status), version};
  for (auto& [name, value] : reply.headers) response.set(name, value);
  response.keep_alive(keep_alive);
  response.content_length(reply.body.size());
  if (!head) response.body() = std::move(reply.body);
  return response;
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

asio::awaitable<void> serve_connection(tcp::socket socket, const Router& router) {
  beast::flat_buffer buffer;
  for (;;) {
    http::request_parser<http::string_body> parser;
    parser.body_limit(kMaxRequestBodyBytes);
    boost::system::error_code ec;
    co_await http::async_read(socket, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    const bool oversized = ec == http::error::body_limit;
    if (ec && !oversized) co_return;  // the peer closed, or sent what is not HTTP

    auto& beast_request = parser.get();
    const unsigned version = beast_request.version();
    const bool head = beast_request.method() == http::verb::head;
    const bool keep_alive = beast_request.keep_alive() && !oversized;
    const auto refusal = check_request_origin(header(beast_request, http::field::host),
                                              header(beast_request, http::field::origin), version);
    HttpRequest request = to_http_request(std::move(beast_request));
    HttpReply reply;
    if (refusal) {
      reply = plain_text_reply(refusal->status, refusal->text);
    } else if (oversized) {
      reply = reply_to_oversized_body(router, request);
    } else {
      reply = router.dispatch(request);
    }
    auto response = to_beast_response(std::move(reply), version, keep_alive, head);
    co_await http::async_write(socket, response, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    if (!keep_alive) {
      if (oversized) co_await drain_refused_body(socket);
      break;
    }
  }
  boost::system::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_send, ignored);
}

bool is_transient_accept_error(const boost::system::error_code& ec) {
  return ec == asio::error::connection_reset || ec == asio::error::connection_aborted ||
         ec == asio::error::connection_refused;
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, const Router& router) {
  auto executor = co_await asio::this_coro::executor;
  for (;;) {
    boost::system::error_code ec;
    tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (!ec) {
      asio::co_spawn(executor, serve_connection(std::move(socket), router), asio::detached);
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

  void serve(const Router& router) override {
    asio::co_spawn(io_, accept_loop(acceptor_, router), asio::detached);
  }

 private:
  asio::io_context& io_;
  tcp::acceptor acceptor_;
  std::uint16_t port_;
};

}  // namespace

std::expected<std::unique_ptr<HttpServer>, std::string> HttpServer::bind_loopback(asio::io_context& io,
                                                                                  os::Process& process) {
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
  tcp::acceptor acceptor(io);
  boost::system::error_code ec;
  if (acceptor.open(endpoint.protocol(), ec); ec) return std::unexpected(asio_error_text(process, ec));
  if (acceptor.bind(endpoint, ec); ec) return std::unexpected(asio_error_text(process, ec));
  if (acceptor.listen(asio::socket_base::max_listen_connections, ec); ec) {
    return std::unexpected(asio_error_text(process, ec));
  }
  const tcp::endpoint local = acceptor.local_endpoint(ec);
  if (ec) return std::unexpected(asio_error_text(process, ec));
  return std::make_unique<BeastHttpServer>(io, std::move(acceptor), local.port());
}

}  // namespace sh

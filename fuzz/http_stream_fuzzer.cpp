// Arbitrary bytes as one client's whole stream into the in-process HTTP server (a JSON route, a
// GET route and the guard in front of them): the server must answer or close, never crash, hang
// or grow without bound. Short time limits keep a stalled request from holding the run.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "helper/request/request_records.h"
#include "http/http_server.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

sh::Router fuzz_router() {
  sh::Router router;
  router.add(sh::RouteMethod::get, "/healthz",
             [](const sh::HttpRequest&) { return sh::plain_text_reply(200, "{\"ok\":true}"); });
  router.add(sh::RouteMethod::post, "/move", [](const sh::HttpRequest& request) {
    if (request.body_over_limit) return sh::plain_text_reply(413, "over");
    if (request.body_read_error) return sh::plain_text_reply(400, *request.body_read_error);
    const auto move = sh::parse_json_body<sh::MoveRequest>(request.content_type(), request.body);
    return move ? sh::plain_text_reply(200, "moved")
                : sh::plain_text_reply(move.error().status, move.error().text);
  });
  return router;
}

// One server for the whole run, on a thread of its own.
struct FuzzServer {
  FuzzServer() : io(1), router(fuzz_router()) {
    auto bound = sh::HttpServer::bind_loopback(io);
    if (!bound) std::abort();
    server = std::move(*bound);
    sh::HttpServerOptions options;
    options.header_time = std::chrono::milliseconds(200);
    options.body_time = std::chrono::milliseconds(200);
    options.reply_time = std::chrono::milliseconds(200);
    options.idle_time = std::chrono::milliseconds(200);
    server->serve(router, options);
    thread = std::thread([this] { io.run(); });
  }
  asio::io_context io;
  sh::Router router;
  std::unique_ptr<sh::HttpServer> server;
  std::thread thread;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzServer* const server = new FuzzServer();  // lives as long as the process
  asio::io_context io;
  tcp::socket client(io);
  boost::system::error_code ec;
  client.connect(tcp::endpoint(asio::ip::address_v4::loopback(), server->server->port()), ec);
  if (ec) return 0;  // the machine is out of ports for a moment: not the server's fault
  // Closed with a reset, so that a long run does not fill the machine with TIME_WAIT sockets.
  client.set_option(asio::socket_base::linger(true, 0), ec);
  asio::write(client, asio::buffer(data, size), ec);
  client.shutdown(tcp::socket::shutdown_send, ec);
  // Until the server closes: its replies or its reset, whichever the client's side sees. A
  // server that neither answers nor closes hangs here and the run reports a timeout.
  std::string replies;
  asio::read(client, asio::dynamic_buffer(replies), ec);
  return 0;
}

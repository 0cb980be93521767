#include "http/http_connection.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <algorithm>
#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "common/text.h"
#include "http/connection_takeover.h"
#include "http/reply_head.h"
#include "http/request_guard.h"
#include "http/request_parser.h"

namespace sh {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using boost::system::error_code;

constexpr std::uint64_t kDrainLimit = 8 * 1024 * 1024;
constexpr std::size_t kReadChunk = 16 * 1024;

using Clock = asio::steady_timer::clock_type;
using Timer = asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, ConnectionExecutor>;
template <class T>
using Task = asio::awaitable<T, ConnectionExecutor>;
constexpr asio::use_awaitable_t<ConnectionExecutor> kAwait;

// The socket and the one deadline that limits whatever the connection is waiting for. Moving the
// deadline is a plain store: a watchdog timer, started on the first `arm`, wakes at the latest
// every `check_interval` (the shortest time limit, so never after the deadline) and, once the
// deadline has passed, ends the socket's pending operations with `operation_aborted`;
// `timed_out` tells why. A request thus costs no timer operation. Shared with the timer's
// handler, which may run after the connection's task ended.
struct Connection {
  Connection(ConnectionSocket s, std::chrono::milliseconds interval)
      : socket(std::move(s)), timer(socket.get_executor()), check_interval(interval) {}

  void arm(std::chrono::milliseconds limit, const std::shared_ptr<Connection>& self) {
    deadline = Clock::now() + limit;
    if (!watching) {
      watching = true;
      watch(self);
    } else if (deadline < timer.expiry()) {
      timer.expires_at(deadline);  // a limit shorter than the interval: the waiting handler re-watches
      wait(self);
    }
  }
  void disarm() { deadline = Clock::time_point::max(); }
  // Ends the watchdog, so that the connection can go.
  void stop() {
    stopped = true;
    timer.cancel();
  }

  ConnectionSocket socket;
  Timer timer;
  std::chrono::milliseconds check_interval;
  Clock::time_point deadline = Clock::time_point::max();
  bool watching = false;
  bool stopped = false;
  bool timed_out = false;
  // What a request needs, kept from one request to the next so that a request allocates little
  // beyond its reply.
  HttpRequest request;
  std::string reply_head;
  std::vector<asio::const_buffer> reply_buffers;

 private:
  void watch(const std::shared_ptr<Connection>& self) {
    const auto now = Clock::now();
    timer.expires_at(deadline - now < check_interval ? deadline : now + check_interval);
    wait(self);
  }
  void wait(const std::shared_ptr<Connection>& self) {
    timer.async_wait([self](const error_code& ec) {
      if (self->stopped) return;
      if (ec == asio::error::operation_aborted) return;  // moved to an earlier deadline: its own wait
      if (Clock::now() >= self->deadline) {
        self->watching = false;
        self->timed_out = true;
        error_code ignored;
        self->socket.cancel(ignored);
        return;
      }
      self->watch(self);
    });
  }
};

// Writes the reply's head and, unless it answers a HEAD request, its body parts as they are; `ec`
// gets the outcome. The head goes into the connection's buffer. Not a coroutine itself: the caller
// awaits the write directly, so that a reply needs no coroutine frame of its own.
Task<std::size_t> write_reply(Connection& connection, const HttpReply& reply, unsigned version,
                              bool keep_alive, bool head, error_code& ec) {
  write_reply_head(connection.reply_head, reply, version, keep_alive);
  std::vector<asio::const_buffer>& buffers = connection.reply_buffers;
  buffers.clear();
  buffers.push_back(asio::buffer(connection.reply_head));
  if (!head) {
    for (std::size_t i = 0; i < reply.body.part_count(); ++i)
      buffers.push_back(asio::buffer(reply.body.part(i)));
  }
  // A view of the list, which the write keeps instead of a copy.
  return asio::async_write(connection.socket, std::span<const asio::const_buffer>(buffers),
                           asio::redirect_error(kAwait, ec));
}

// The same for a reply that is a status line alone. A reply made in the awaiting expression would
// outlive the suspension in the coroutine's frame, where GCC 12 copies it bytewise and so breaks
// its short strings; made here, it is gone before the write begins.
Task<std::size_t> write_status(Connection& connection, unsigned status, unsigned version, bool keep_alive,
                               error_code& ec) {
  return write_reply(connection, HttpReply{.status = status}, version, keep_alive, false, ec);
}

// A client still sending a body that will not be read would see its connection reset before it
// reads the reply; read and drop a bounded amount first, after saying that nothing more will come.
Task<void> drain_unread_body(Connection& connection, std::chrono::milliseconds limit,
                             const std::shared_ptr<Connection>& self) {
  error_code ec;
  connection.socket.shutdown(tcp::socket::shutdown_send, ec);
  connection.arm(limit, self);
  std::array<char, 64 * 1024> scratch;
  for (std::uint64_t drained = 0; !ec && drained < kDrainLimit;) {
    drained +=
        co_await connection.socket.async_read_some(asio::buffer(scratch), asio::redirect_error(kAwait, ec));
  }
}

// Parses what the buffer holds into the request's head: success once the head is complete,
// `need_more` while it is not, else why it cannot be read.
error_code parse_buffered_head(RequestParser& parser, beast::flat_buffer& buffer) {
  error_code ec;
  buffer.consume(parser.put(buffer.data(), ec));
  return ec;
}

// Why a head cannot be read after a read that failed with `ec` (as Beast's own reading tells it):
// the end of the stream ends a head that has begun as a partial message.
error_code head_read_failure(RequestParser& parser, error_code ec) {
  if (ec != asio::error::eof) return ec;
  if (!parser.got_some()) return http::error::end_of_stream;
  ec = {};
  parser.put_eof(ec);
  return ec ? ec : http::error::partial_message;
}

bool is_http_error(const error_code& ec) {
  return ec.category() == http::make_error_code(http::error::end_of_stream).category();
}

// The status line for a request whose head could not be read, or none when nothing can be said
// (the peer went away, or reset the connection).
std::optional<unsigned> head_failure_status(const error_code& ec, bool timed_out) {
  if (timed_out) return 408;
  if (ec == http::error::header_limit) return 431;
  if (ec == http::error::end_of_stream || !is_http_error(ec)) return std::nullopt;
  return 400;
}

// What reading a body came to.
enum class BodyOutcome { read, over_limit, failed, timed_out, lost };

// Reads the body into the parser. A chunked body's sizes and line ends are framing; everything
// else on the wire (data, chunk extensions, trailers) counts toward the limit, and the buffer
// never holds more than the limit allows, so a never-ending extension or trailer cannot grow it.
Task<BodyOutcome> read_body(Connection& connection, beast::flat_buffer& buffer, RequestParser& parser,
                            const HttpServerOptions& options, std::string& failure,
                            const std::shared_ptr<Connection>& self) {
  parser.body_limit(options.body_limit);
  const std::size_t buffer_limit = buffer.max_size();
  std::uint64_t consumed = 0;
  const auto counted = [&] {
    const std::uint64_t framing = parser.chunk_framing();
    return consumed > framing ? consumed - framing : 0;
  };
  while (!parser.is_done()) {
    if (counted() > options.body_limit) co_return BodyOutcome::over_limit;
    buffer.max_size(buffer.size() + kReadChunk + (options.body_limit - counted()));
    connection.arm(options.stall_time, self);
    error_code ec;
    consumed +=
        co_await http::async_read_some(connection.socket, buffer, parser, asio::redirect_error(kAwait, ec));
    if (connection.timed_out) co_return BodyOutcome::timed_out;
    if (ec == http::error::body_limit || ec == http::error::buffer_overflow)
      co_return BodyOutcome::over_limit;
    if (is_http_error(ec)) {
      failure = ec.message();
      co_return BodyOutcome::failed;
    }
    if (ec) co_return BodyOutcome::lost;
  }
  buffer.max_size(buffer_limit);
  co_return counted() > options.body_limit ? BodyOutcome::over_limit : BodyOutcome::read;
}

bool expects_continue(const HttpRequest& request) {
  const auto expect = request.headers.find("Expect");
  return expect && request.version >= 11 && equal_ignoring_ascii_case(*expect, "100-continue");
}

Task<void> serve_requests(const std::shared_ptr<Connection>& self, const Router& router,
                          const HttpServerOptions& options) {
  // Every wait of a request is awaited here rather than in a coroutine of its own, so that a
  // request costs no coroutine frame beyond those of its reads and writes, which the runtime
  // recycles.
  Connection& connection = *self;
  HttpRequest& request = connection.request;
  beast::flat_buffer buffer(options.header_limit + options.body_limit + 2 * kReadChunk);
  for (;;) {
    error_code ec;
    if (buffer.size() == 0) {
      // Between requests: the next one's first byte within the idle time.
      connection.arm(options.idle_time, self);
      buffer.commit(co_await connection.socket.async_read_some(buffer.prepare(kReadChunk),
                                                               asio::redirect_error(kAwait, ec)));
      if (buffer.size() == 0) co_return;
    }

    // The rest of the head within the header time.
    connection.arm(options.header_time, self);
    RequestParser parser(request);
    parser.header_limit(static_cast<std::uint32_t>(options.header_limit));
    // Judged once the route is known. Not `none`: Beast 1.74 takes any length for more than none.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    while ((ec = parse_buffered_head(parser, buffer)) == http::error::need_more) {
      buffer.commit(co_await connection.socket.async_read_some(buffer.prepare(kReadChunk),
                                                               asio::redirect_error(kAwait, ec)));
      if (ec) {
        ec = head_read_failure(parser, ec);
        break;
      }
    }
    if (ec) {
      if (const auto status = head_failure_status(ec, connection.timed_out)) {
        connection.arm(options.stall_time, self);
        co_await write_status(connection, *status, 11, false, ec);
      }
      break;
    }

    const bool has_body = parser.chunked() || parser.content_length().value_or(0) > 0;
    auto refusal = check_request_origin(request);
    const Router::Route* route = refusal ? nullptr : router.find(request.path);
    const bool reads_body =
        route != nullptr && Router::allows(*route, request.method) && Router::reads_body(*route);
    bool body_left = has_body && !reads_body;
    if (reads_body && has_body) {
      if (parser.content_length().value_or(0) > options.body_limit) {
        request.body_over_limit = true;
      } else {
        if (expects_continue(request)) {
          connection.arm(options.stall_time, self);
          co_await write_status(connection, 100, 11, true, ec);
          if (ec) break;
        }
        std::string failure;
        switch (co_await read_body(connection, buffer, parser, options, failure, self)) {
          case BodyOutcome::read:
            break;
          case BodyOutcome::over_limit:
            request.body.clear();
            request.body_over_limit = true;
            break;
          case BodyOutcome::failed:
            request.body.clear();
            request.body_read_error = std::move(failure);
            break;
          case BodyOutcome::timed_out:
            connection.arm(options.stall_time, self);
            co_await write_status(connection, 408, request.version, false, ec);
            co_return;
          case BodyOutcome::lost:
            co_return;
        }
      }
      body_left = request.body_over_limit || request.body_read_error.has_value();
    }
    connection.disarm();

    const bool keep_alive = parser.keep_alive() && !body_left;
    HttpReply reply = refusal ? plain_text_reply(refusal->status, std::move(refusal->text))
                              : Router::dispatch(route, request);
    if (reply.takeover) {
      const auto pending = buffer.data();
      std::string leftover(static_cast<const char*>(pending.data()), pending.size());
      // The takeover runs on the type-erased executor that its users know.
      const asio::any_io_executor executor = connection.socket.get_executor();
      auto taken = std::make_unique<TakenConnection>(std::move(connection.socket), std::move(leftover),
                                                     std::move(request));
      co_await asio::co_spawn(executor, reply.takeover->run(std::move(taken)), kAwait);
      co_return;
    }
    connection.arm(options.idle_time, self);
    co_await write_reply(connection, reply, request.version, keep_alive, request.method == "HEAD", ec);
    if (ec) co_return;
    reply.body.recycle();
    if (!keep_alive) {
      if (body_left) co_await drain_unread_body(connection, options.stall_time, self);
      break;
    }
  }
  error_code ignored;
  connection.socket.shutdown(tcp::socket::shutdown_send, ignored);
}

}  // namespace

Task<void> serve_connection(ConnectionSocket socket, const Router& router, const HttpServerOptions& options) {
  const auto connection = std::make_shared<Connection>(
      std::move(socket), std::min({options.header_time, options.stall_time, options.idle_time}));
  co_await serve_requests(connection, router, options);
  connection->stop();
}

}  // namespace sh

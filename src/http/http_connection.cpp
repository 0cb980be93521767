#include "http/http_connection.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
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

using Clock = OpenConnections::Clock;
using Activity = OpenConnections::Activity;
using Timer = asio::basic_waitable_timer<Clock, asio::wait_traits<Clock>, ConnectionExecutor>;
template <class T>
using Task = asio::awaitable<T, ConnectionExecutor>;
constexpr asio::use_awaitable_t<ConnectionExecutor> kAwait;

// What a connection waits for; each has its own time limit.
enum class Phase { idle, head, body, reply };

// The socket, what a request needs, and the one deadline that limits whatever the connection is
// waiting for. Moving the deadline is a plain store: a watchdog timer wakes at the latest every
// `check_interval` (the shortest time limit, so never after the deadline) and, once the deadline
// has passed, ends the socket's pending operations with `operation_aborted`; `timed_out` tells
// why. A request thus costs no timer operation. Shared with the timer's handler, which may run
// after the connection's task ended.
struct Connection final : OpenConnections::Entry {
  Connection(ConnectionSocket s, const HttpServerOptions& o, OpenConnections& connections)
      : Entry(connections),
        socket(std::move(s)),
        options(o),
        timer(socket.get_executor()),
        check_interval(std::min({o.header_time, o.body_time, o.reply_time, o.idle_time})),
        buffer(o.header_limit + o.body_limit + 2 * kReadChunk) {}

  // From now on the connection waits for `phase`, for at most its time limit.
  void enter(Phase phase) {
    const auto now = Clock::now();
    mark(phase == Phase::idle ? Activity::idle : Activity::request, now);
    deadline = now + time_limit(phase);
    timed_out = false;  // a deadline that passed between two steps cancelled nothing of this one
  }
  void take_over() {
    mark(Activity::taken_over, Clock::now());
    deadline = Clock::time_point::max();
  }
  void watch(const std::shared_ptr<Connection>& self) {
    const auto now = Clock::now();
    timer.expires_at(deadline - now < check_interval ? deadline : now + check_interval);
    timer.async_wait([self](const error_code&) {
      if (self->stopped) return;
      if (Clock::now() >= self->deadline) {
        self->timed_out = true;
        self->deadline = Clock::time_point::max();  // until the next step says what comes now
        error_code ignored;
        self->socket.cancel(ignored);
      }
      self->watch(self);
    });
  }
  // Ends the watchdog, so that the connection can go.
  void stop() {
    stopped = true;
    timer.cancel();
  }

  ConnectionSocket socket;
  const HttpServerOptions& options;
  Timer timer;
  std::chrono::milliseconds check_interval;
  Clock::time_point deadline = Clock::time_point::max();
  bool stopped = false;
  bool timed_out = false;
  // What a request needs, kept from one request to the next so that a request allocates little
  // beyond its reply.
  beast::flat_buffer buffer;
  HttpRequest request;
  std::optional<RequestParser> parser;  // Beast's parsers cannot start over: one per request
  HttpReply reply;
  std::string reply_head;
  std::vector<asio::const_buffer> reply_buffers;

 private:
  std::chrono::milliseconds time_limit(Phase phase) const {
    switch (phase) {
      case Phase::idle:
        return options.idle_time;
      case Phase::head:
        return options.header_time;
      case Phase::body:
        return options.body_time;
      case Phase::reply:
        return options.reply_time;
    }
    return options.header_time;
  }
  void close() override {
    error_code ignored;
    socket.close(ignored);
  }
};

// The steps of a request that wait for the client are Asio composed operations, not coroutines of
// their own: awaited by the connection's coroutine like a single read, a step costs no coroutine
// frame, and its reads reuse the memory the runtime recycles. A step is an object whose `next`,
// called first with nothing read and then after each read into the connection's buffer, returns
// the step's outcome once there is one, or none to read more (at most `read_size` bytes).
template <class Step>
class StepOperation {
 public:
  explicit StepOperation(Step step) : step_(std::move(step)) {}

  template <class Self>
  void operator()(Self& self, error_code ec = {}, std::size_t read = 0) {
    if (outcome_) return self.complete(*outcome_);  // back from the post below
    outcome_ = step_.next(ec, read);
    if (!outcome_) {
      reading_ = true;
      Connection& connection = step_.connection;
      connection.socket.async_read_some(connection.buffer.prepare(step_.read_size()), std::move(self));
    } else if (!reading_) {
      asio::post(std::move(self));  // an operation never completes inside the call that starts it
    } else {
      self.complete(*outcome_);
    }
  }

 private:
  Step step_;
  std::optional<typename Step::Outcome> outcome_;
  bool reading_ = false;
};

template <class Step, class Token>
auto run_step(Step step, Token&& token) {
  ConnectionSocket& socket = step.connection.socket;
  return asio::async_compose<std::decay_t<Token>, void(typename Step::Outcome)>(
      StepOperation<Step>(std::move(step)), token, socket);
}

bool is_http_error(const error_code& ec) {
  return ec.category() == http::make_error_code(http::error::end_of_stream).category();
}

// Why a message cannot be read after a read that failed with `ec` (as Beast's own reading tells
// it): the end of the stream ends a message that has begun as a partial message.
error_code read_failure(RequestParser& parser, error_code ec) {
  if (ec != asio::error::eof) return ec;
  if (!parser.got_some()) return http::error::end_of_stream;
  ec = {};
  parser.put_eof(ec);
  return ec ? ec : http::error::partial_message;
}

// What reading a request's head came to: the head, or why not. `closed` has nothing to answer:
// the peer left, or stayed quiet too long between requests, or its connection gave way to another.
enum class HeadOutcome { read, closed, malformed, too_large, timed_out };

std::optional<unsigned> refusal_status(HeadOutcome outcome) {
  switch (outcome) {
    case HeadOutcome::malformed:
      return 400;
    case HeadOutcome::too_large:
      return 431;
    case HeadOutcome::timed_out:
      return 408;
    case HeadOutcome::read:
    case HeadOutcome::closed:
      break;
  }
  return std::nullopt;
}

// The next request's head: its first byte within the idle time (unless it is read already), then
// the rest within the header time.
struct HeadStep {
  using Outcome = HeadOutcome;
  Connection& connection;
  RequestParser& parser;
  bool begun = false;

  std::size_t read_size() const { return kReadChunk; }

  std::optional<HeadOutcome> next(error_code ec, std::size_t read) {
    beast::flat_buffer& buffer = connection.buffer;
    buffer.commit(read);
    if (!begun) {
      if (buffer.size() == 0) {
        if (ec) return HeadOutcome::closed;
        connection.enter(Phase::idle);
        return std::nullopt;
      }
      begun = true;
      connection.enter(Phase::head);
    } else if (ec) {
      return failure(read_failure(parser, ec));
    }
    buffer.consume(parser.parse(buffer.data(), ec));
    if (ec == http::error::need_more) return std::nullopt;
    return ec ? failure(ec) : HeadOutcome::read;
  }

  HeadOutcome failure(const error_code& ec) const {
    if (connection.timed_out) return HeadOutcome::timed_out;
    if (ec == http::error::header_limit) return HeadOutcome::too_large;
    if (ec == http::error::end_of_stream || !is_http_error(ec)) return HeadOutcome::closed;
    return HeadOutcome::malformed;
  }
};

// What reading a body came to. A body over the limit or one that cannot be read is marked in the
// request (`body_over_limit`, `body_read_error`) for its route to answer.
enum class BodyOutcome { read, refused, timed_out, lost };

// The request's body into the parser, within the body time. A chunked body's sizes and line ends
// are framing; everything else on the wire (data, chunk extensions, trailers) counts toward the
// limit, and the buffer never holds more than one read beyond what the limit still allows, so a
// never-ending extension or trailer cannot grow it.
struct BodyStep {
  using Outcome = BodyOutcome;
  Connection& connection;
  RequestParser& parser;
  std::uint64_t consumed = 0;

  std::size_t read_size() const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, room()));
  }

  std::optional<BodyOutcome> next(error_code ec, std::size_t read) {
    beast::flat_buffer& buffer = connection.buffer;
    buffer.commit(read);
    if (ec) {
      if (connection.timed_out) return BodyOutcome::timed_out;
      ec = read_failure(parser, ec);
      return is_http_error(ec) ? failed(ec) : BodyOutcome::lost;
    }
    const std::size_t used = parser.parse(buffer.data(), ec);
    buffer.consume(used);
    consumed += used;
    if (ec == http::error::body_limit || counted() > connection.options.body_limit) return over_limit();
    if (ec && ec != http::error::need_more) return failed(ec);
    if (parser.is_done()) return BodyOutcome::read;
    if (room() == 0) return over_limit();
    return std::nullopt;
  }

 private:
  std::uint64_t counted() const {
    const std::uint64_t framing = parser.chunk_framing();
    return consumed > framing ? consumed - framing : 0;
  }
  // How many more bytes the buffer may take.
  std::uint64_t room() const {
    const std::uint64_t most = connection.options.body_limit - counted() + kReadChunk;
    const std::size_t held = connection.buffer.size();
    return most > held ? most - held : 0;
  }
  BodyOutcome over_limit() {
    connection.request.body.clear();
    connection.request.body_over_limit = true;
    return BodyOutcome::refused;
  }
  BodyOutcome failed(const error_code& ec) {
    connection.request.body.clear();
    connection.request.body_read_error = ec.message();
    return BodyOutcome::refused;
  }
};

// Reads and drops a bounded amount of a body that will not be read, within the body time: a
// client still sending it would otherwise see its connection reset before it reads the reply.
struct DrainStep {
  struct Outcome {};
  Connection& connection;
  std::uint64_t drained = 0;

  std::size_t read_size() const { return kReadChunk; }

  std::optional<Outcome> next(error_code ec, std::size_t read) {
    drained += read;
    connection.buffer.consume(connection.buffer.size());
    if (ec || drained >= kDrainLimit) return Outcome{};
    return std::nullopt;
  }
};

bool expects_continue(const HttpRequest& request) {
  const auto expect = request.headers.find("Expect");
  return expect && request.version >= 11 && equal_ignoring_ascii_case(*expect, "100-continue");
}

// What serving one request came to: the connection goes on to the next request, ends after
// saying that nothing more will come, ends at once (the peer is gone, or too slow), or belongs
// from now on to the takeover of the reply in `Connection::reply`.
enum class RequestOutcome { next, close, cut, taken_over };

// One request, from its head to the last byte of its reply, as one composed operation like the
// steps it is made of: awaited by the connection's coroutine, it costs no coroutine frame. Every
// completion of a step it waits for comes back to the `operator()` for that step's outcome.
class RequestOperation {
 public:
  RequestOperation(Connection& connection, const Router& router) : connection_(connection), router_(router) {}

  template <class Self>
  void operator()(Self& self) {
    parser().emplace(connection_.request, connection_.options.header_limit);
    run_step(HeadStep{connection_, *parser()}, std::move(self));
  }

  template <class Self>
  void operator()(Self& self, HeadOutcome head) {
    if (head != HeadOutcome::read) {
      const auto status = refusal_status(head);
      if (!status) return self.complete(RequestOutcome::close);
      return write_status(self, *status, 11, false, Written::refusal_then_close);
    }
    const HttpRequest& request = connection_.request;
    has_body_ = parser()->chunked() || parser()->content_length().value_or(0) > 0;
    if (auto refusal = check_request_origin(request)) {
      reads_body_ = false;
      return reply(self, plain_text_reply(refusal->status, std::move(refusal->text)));
    }
    route_ = router_.find(request.path);
    reads_body_ = route_ != nullptr && Router::allows(*route_, request.method) && Router::reads_body(*route_);
    if (!reads_body_ || !has_body_) return dispatch(self);
    if (parser()->content_length().value_or(0) > connection_.options.body_limit) {
      connection_.request.body_over_limit = true;
      return dispatch(self);
    }
    if (expects_continue(request)) return write_status(self, 100, 11, true, Written::interim);
    read_body(self);
  }

  template <class Self>
  void operator()(Self& self, BodyOutcome body) {
    if (body == BodyOutcome::timed_out)
      return write_status(self, 408, connection_.request.version, false, Written::refusal_then_cut);
    if (body == BodyOutcome::lost) return self.complete(RequestOutcome::cut);
    dispatch(self);
  }

  template <class Self>
  void operator()(Self& self, DrainStep::Outcome) {
    self.complete(RequestOutcome::close);
  }

  // A write has ended.
  template <class Self>
  void operator()(Self& self, error_code ec, std::size_t) {
    if (ec) return self.complete(RequestOutcome::cut);
    switch (written_) {
      case Written::interim:
        return read_body(self);
      case Written::refusal_then_close:
        return self.complete(RequestOutcome::close);
      case Written::refusal_then_cut:
        return self.complete(RequestOutcome::cut);
      case Written::reply:
        break;
    }
    connection_.reply.body.recycle();
    if (keep_alive_) return self.complete(RequestOutcome::next);
    if (!body_left_) return self.complete(RequestOutcome::close);
    // After a reply that ends the connection, says first that nothing more will come.
    error_code ignored;
    connection_.socket.shutdown(tcp::socket::shutdown_send, ignored);
    connection_.enter(Phase::body);
    run_step(DrainStep{connection_}, std::move(self));
  }

 private:
  // What the write under way is, and so what comes after it.
  enum class Written { interim, refusal_then_close, refusal_then_cut, reply };

  std::optional<RequestParser>& parser() { return connection_.parser; }

  template <class Self>
  void read_body(Self& self) {
    connection_.enter(Phase::body);
    parser()->body_limit(connection_.options.body_limit);
    run_step(BodyStep{connection_, *parser()}, std::move(self));
  }

  template <class Self>
  void dispatch(Self& self) {
    reply(self, Router::dispatch(route_, connection_.request));
  }

  template <class Self>
  void reply(Self& self, HttpReply reply) {
    const HttpRequest& request = connection_.request;
    body_left_ =
        has_body_ && (!reads_body_ || request.body_over_limit || request.body_read_error.has_value());
    keep_alive_ = parser()->keep_alive() && !body_left_;
    connection_.reply = std::move(reply);
    if (connection_.reply.takeover) return self.complete(RequestOutcome::taken_over);
    write(self, request.version, keep_alive_, request.method == "HEAD", Written::reply);
  }

  template <class Self>
  void write_status(Self& self, unsigned status, unsigned version, bool keep_alive, Written written) {
    connection_.reply = HttpReply{.status = status};
    write(self, version, keep_alive, false, written);
  }

  // Writes the connection's reply, its head and, unless it answers a HEAD request, its body parts
  // as they are, within the reply time.
  template <class Self>
  void write(Self& self, unsigned version, bool keep_alive, bool head, Written written) {
    written_ = written;
    connection_.enter(Phase::reply);
    const HttpReply& reply = connection_.reply;
    write_reply_head(connection_.reply_head, reply, version, keep_alive);
    std::vector<asio::const_buffer>& buffers = connection_.reply_buffers;
    buffers.clear();
    buffers.push_back(asio::buffer(connection_.reply_head));
    if (!head) {
      for (std::size_t i = 0; i < reply.body.part_count(); ++i)
        buffers.push_back(asio::buffer(reply.body.part(i)));
    }
    // A view of the list, which the write keeps instead of a copy.
    asio::async_write(connection_.socket, std::span<const asio::const_buffer>(buffers), std::move(self));
  }

  Connection& connection_;
  const Router& router_;
  const Router::Route* route_ = nullptr;
  bool has_body_ = false;
  bool reads_body_ = false;
  bool body_left_ = false;
  bool keep_alive_ = false;
  Written written_ = Written::reply;
};

auto serve_request(Connection& connection, const Router& router) {
  return asio::async_compose<const asio::use_awaitable_t<ConnectionExecutor>&, void(RequestOutcome)>(
      RequestOperation(connection, router), kAwait, connection.socket);
}

// Hands the connection to its reply's takeover and waits until it is done with it.
Task<void> hand_over(Connection& connection) {
  connection.take_over();
  const auto pending = connection.buffer.data();
  std::string leftover(static_cast<const char*>(pending.data()), pending.size());
  // The takeover runs on the type-erased executor that its users know.
  const asio::any_io_executor executor = connection.socket.get_executor();
  auto taken = std::make_unique<TakenConnection>(std::move(connection.socket), std::move(leftover),
                                                 std::move(connection.request));
  co_await asio::co_spawn(executor, connection.reply.takeover->run(std::move(taken)), kAwait);
}

// Request after request, each one step awaited, until one ends the connection.
Task<void> serve_requests(Connection& connection, const Router& router) {
  for (;;) {
    switch (co_await serve_request(connection, router)) {
      case RequestOutcome::next:
        continue;
      case RequestOutcome::close: {
        error_code ignored;
        connection.socket.shutdown(tcp::socket::shutdown_send, ignored);
        co_return;
      }
      case RequestOutcome::cut:
        co_return;
      case RequestOutcome::taken_over:
        co_await hand_over(connection);
        co_return;
    }
  }
}

}  // namespace

void start_connection(ConnectionSocket socket, const Router& router, const HttpServerOptions& options,
                      OpenConnections& connections) {
  auto connection = std::make_shared<Connection>(std::move(socket), options, connections);
  connection->watch(connection);
  const ConnectionExecutor executor = connection->socket.get_executor();
  // The completion handler keeps the connection for as long as its task runs.
  asio::co_spawn(executor, serve_requests(*connection, router),
                 [connection](const std::exception_ptr&) { connection->stop(); });
}

}  // namespace sh

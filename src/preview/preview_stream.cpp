#include "preview/preview_stream.h"

// GCC 12 pairs Asio's coroutine-frame operator delete with the global operator new and warns
// falsely; the frame's own operator new is the one used.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Asio's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <algorithm>
#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdint>

#include "http/websocket_stream.h"
#include "preview/preview_cache.h"

namespace sh {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

// One upgraded connection. Two tasks share it on the runtime thread: the sender (the session's
// own task) and the reader of client messages, which it starts once the first preview is out.
// A broadcast from any thread wakes the sender through a post onto the runtime thread.
class PreviewSession : public std::enable_shared_from_this<PreviewSession> {
 public:
  PreviewSession(PreviewCache& cache, asio::ip::tcp::socket socket)
      : cache_(cache), socket_(std::move(socket)), wake_(socket_.get_executor()) {}

  asio::awaitable<void> run(const TakenConnection& connection) {
    if (co_await accept_websocket(socket_, connection)) co_return;
    cache_.update_preview_settings(std::nullopt, std::nullopt, std::nullopt);
    receiver_ = cache_.updates().subscribe([weak = weak_from_this(), executor = wake_.get_executor()] {
      asio::post(executor, [weak] {
        if (const auto self = weak.lock()) self->wake_.cancel();
      });
    });
    if (co_await send_first_preview()) {
      reading_ = true;
      // The reader's completion keeps the session alive until the reader's last step.
      asio::co_spawn(socket_.get_executor(), read_client_messages(),
                     [self = shared_from_this()](const std::exception_ptr&) {});
      co_await send_broadcasts();
    }
    if (reading_) {
      error_code ignored;
      boost::beast::get_lowest_layer(socket_).close(ignored);
      while (reading_) co_await wait_for_wake();
    }
    receiver_.reset();
  }

 private:
  // The stored preview, or a forced capture when there is none (a failed one sends nothing).
  // False when the send failed.
  asio::awaitable<bool> send_first_preview() {
    if (const auto stored = cache_.latest()) co_return co_await send(*stored);
    const auto captured = cache_.forced_stored_preview();
    if (!captured) co_return true;
    co_return co_await send(**captured);
  }

  // Every broadcast preview, oldest first, until the reader ends or a send fails. A report of
  // lost previews is ignored: the receiver goes on with the oldest it still holds. A preview
  // older than one already sent is skipped: a capture that started before the first message's
  // (the refresher's, say, with the upgrade query's settings) can be stored after it, and the
  // viewer must not fall back to it. The first message itself does arrive again.
  asio::awaitable<void> send_broadcasts() {
    while (reading_) {
      auto received = receiver_->try_receive();
      if (received.value) {
        if ((*received.value)->sequence < newest_sent_) continue;
        if (!co_await send(**received.value)) co_return;
      } else {
        co_await wait_for_wake();
      }
    }
  }

  // Reads and drops client messages (Beast answers each Ping with its Pong meanwhile) until the
  // client closes or the connection fails, then wakes the sender.
  asio::awaitable<void> read_client_messages() {
    std::array<char, 16 * 1024> scratch;
    error_code ec;
    while (!ec) {
      co_await socket_.async_read_some(asio::buffer(scratch), asio::redirect_error(asio::use_awaitable, ec));
    }
    reading_ = false;
    wake_.cancel();
  }

  // The preview's message as the cache wrote it, shared with every other session: nothing is
  // written again here.
  asio::awaitable<bool> send(const Preview& preview) {
    newest_sent_ = std::max(newest_sent_, preview.sequence);
    const std::array message{asio::buffer(preview.message.head), asio::buffer(preview.image.base64),
                             asio::buffer(preview.message.tail)};
    error_code ec;
    socket_.text(true);
    co_await socket_.async_write(message, asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
  }

  // Until a broadcast arrives or the reader ends (either cancels the wait).
  asio::awaitable<void> wait_for_wake() {
    wake_.expires_at(asio::steady_timer::time_point::max());
    error_code ignored;
    co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }

  PreviewCache& cache_;
  WebSocket socket_;
  asio::steady_timer wake_;
  std::shared_ptr<PreviewUpdates::Receiver> receiver_;
  bool reading_ = false;
  std::uint64_t newest_sent_ = 0;
};

class PreviewStreamTakeover final : public ConnectionTakeover {
 public:
  PreviewStreamTakeover(PreviewCache& cache, std::shared_ptr<std::size_t> held)
      : cache_(cache), held_(std::move(held)) {
    ++*held_;
  }
  ~PreviewStreamTakeover() override { --*held_; }

  asio::awaitable<void> run(std::unique_ptr<TakenConnection> connection) override {
    const auto session = std::make_shared<PreviewSession>(cache_, std::move(connection->socket));
    co_await session->run(*connection);
  }

 private:
  PreviewCache& cache_;
  const std::shared_ptr<std::size_t> held_;
};

}  // namespace

PreviewStreams::PreviewStreams(PreviewCache& cache, std::size_t max_sessions)
    : cache_(cache), max_sessions_(max_sessions) {}

std::shared_ptr<ConnectionTakeover> PreviewStreams::takeover() {
  if (*held_ >= max_sessions_) return nullptr;
  return std::make_shared<PreviewStreamTakeover>(cache_, held_);
}

}  // namespace sh

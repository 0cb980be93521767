#pragma once

#include <cstddef>
#include <memory>

namespace sh {

class ConnectionTakeover;
class PreviewCache;

// The sessions of GET /preview-stream, at most `max_sessions` at once: a viewer holds its
// connection for as long as it watches, so without a cap of their own below the server's, viewers
// could take every connection there is. Runtime thread only.
//
// A session returns the settings to their defaults (marking the viewer active), subscribes to new
// previews, sends the stored preview (or a forced capture, which then also arrives as a
// broadcast) and then every broadcast preview as a compact JSON text message. A Ping is answered
// with a Pong of the same payload; other messages are ignored. The session ends, without a close
// frame of its own, when the client closes, the connection fails or a send fails; it then leaves
// the broadcast of new previews. A reader that falls more than 8 previews behind loses the oldest
// ones.
class PreviewStreams {
 public:
  PreviewStreams(PreviewCache& cache, std::size_t max_sessions);

  // What GET /preview-stream hands its connection to once the upgrade checks passed: the WebSocket
  // upgrade, then `preview_session` on it. It holds a session's place from now until it is done
  // with the connection, or is dropped unused; none while `max_sessions` places are held.
  std::shared_ptr<ConnectionTakeover> takeover();

 private:
  PreviewCache& cache_;
  const std::size_t max_sessions_;
  // Places held, shared with the takeovers, which give theirs back when they go.
  const std::shared_ptr<std::size_t> held_ = std::make_shared<std::size_t>(0);
};

}  // namespace sh

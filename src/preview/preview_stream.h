#pragma once

#include <memory>

namespace sh {

class ConnectionTakeover;
class PreviewCache;

// What GET /preview-stream hands its connection to once the upgrade checks passed and the
// query's settings were applied: the WebSocket upgrade, then `preview_session` on it.
//
// A session returns the settings to their defaults (marking the viewer active), subscribes to new
// previews, sends the stored preview (or a forced capture, which then also arrives as a
// broadcast) and then every broadcast preview as a compact JSON text message. A Ping is answered
// with a Pong of the same payload; other messages are ignored. The session ends, without a close
// frame of its own, when the client closes, the connection fails or a send fails. A reader that
// falls more than 8 previews behind loses the oldest ones.
std::shared_ptr<ConnectionTakeover> preview_stream_takeover(PreviewCache& cache);

}  // namespace sh

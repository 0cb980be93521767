#pragma once

#include <optional>

#include "http/http_message.h"

namespace sh {

// The plain-text refusal of a request that cannot become a WebSocket (RFC 6455, version 13), or
// none when it can. Checked in this order: the method (HEAD 405), the `Connection` and `Upgrade`
// tokens, the version, the key (400 each), then what the WebSocket layer cannot accept (426):
// an HTTP/1.0 request, a key longer than the 24 characters of a 16-byte nonce.
std::optional<HttpReply> websocket_upgrade_refusal(const HttpRequest& request);

}  // namespace sh

#pragma once

#include <optional>

#include "http/http_connection.h"

namespace sh {

// Puts an accepted connection's peer to `options.admit_peer` before any of its bytes is read, and
// gives the connection back when the peer may connect (or no question is asked). A refused peer
// is answered 403 with the refusal's text as plain text by a task of its own, after which the
// connection is closed without a byte of it parsed; a peer that is gone already is closed at once.
std::optional<ConnectionSocket> admitted_connection(ConnectionSocket socket, const HttpServerOptions& options);

}  // namespace sh

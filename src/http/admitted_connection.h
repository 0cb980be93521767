#pragma once

#include "http/http_connection.h"

namespace sh {

// An accepted connection's task when the server asks who may connect: the peer is put to
// `options.admit_peer` before any of its bytes is read, and either served (serve_connection) or
// answered 403 with the refusal's text as plain text, after which the connection is closed
// without a byte of it parsed. Without the question every peer is served.
boost::asio::awaitable<void, ConnectionExecutor> admit_and_serve(ConnectionSocket socket,
                                                                 const Router& router,
                                                                 const HttpServerOptions& options);

}  // namespace sh

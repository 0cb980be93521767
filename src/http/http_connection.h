#pragma once

// Asio's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "http/http_server.h"
#include "http/open_connections.h"
#include "http/router.h"

namespace sh {

// A connection runs on the runtime's own executor type rather than the type-erased one, so that
// completing each of its reads and writes calls no executor through a type-erased interface.
using ConnectionExecutor = boost::asio::io_context::executor_type;
using ConnectionSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, ConnectionExecutor>;

// Serves one accepted connection as a task of its own on the runtime: reads requests one after
// another (persistent connections, HTTP/1.0 answered too), refuses what the Host and Origin guard
// refuses, routes the rest and writes each reply, until the peer closes, a reply ends the
// connection, a time limit passes, the connection gives way to a new one at the cap or a route
// takes it over. A request that cannot be served still gets a status line: 400 for a malformed
// head, 431 for a head over the limit, 408 when a time limit passes mid-request. The connection
// counts among `connections` until its socket closes; the router, the options and `connections`
// must outlive it.
void start_connection(ConnectionSocket socket, const Router& router, const HttpServerOptions& options,
                      OpenConnections& connections);

}  // namespace sh

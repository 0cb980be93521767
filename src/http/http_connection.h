#pragma once

// Asio's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "http/http_server.h"
#include "http/router.h"

namespace sh {

// A connection runs on the runtime's own executor type rather than the type-erased one, so that
// completing each of its reads and writes calls no executor through a type-erased interface.
using ConnectionExecutor = boost::asio::io_context::executor_type;
using ConnectionSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, ConnectionExecutor>;

// One accepted connection's task: reads requests one after another (persistent connections,
// HTTP/1.0 answered too), refuses what the Host and Origin guard refuses, routes the rest and
// writes each reply, until the peer closes, a reply ends the connection, a time limit passes or
// a route takes it over. A request that cannot be served still gets a status line: 400 for a
// malformed head, 431 for a head over the limit, 408 when a time limit passes mid-request.
boost::asio::awaitable<void, ConnectionExecutor> serve_connection(ConnectionSocket socket,
                                                                  const Router& router,
                                                                  const HttpServerOptions& options);

}  // namespace sh

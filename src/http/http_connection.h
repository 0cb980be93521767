#pragma once

// Asio's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>

#include "http/router.h"

namespace sh {

// One accepted connection's task: reads requests one after another (persistent connections,
// HTTP/1.0 answered too), refuses what the Host and Origin guard refuses, routes the rest and
// writes each reply, until the peer closes, a reply ends the connection or a route takes it over.
boost::asio::awaitable<void> serve_connection(boost::asio::ip::tcp::socket socket, const Router& router,
                                              std::size_t body_limit);

}  // namespace sh

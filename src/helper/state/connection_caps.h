#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "http/http_server.h"

namespace sh {

// How many connections the server holds open at once, and how many of those may be preview
// streams, for a process that may hold `open_handle_limit` files and sockets (none where the
// system sets no such small limit, as on Windows).
struct ConnectionCaps {
  std::size_t connections;
  std::size_t preview_streams;
};
ConnectionCaps connection_caps(std::optional<std::uint64_t> open_handle_limit);

// The helper's server: the request body limit of the request records, the server's time limits
// and the connection cap above.
HttpServerOptions helper_server_options(std::optional<std::uint64_t> open_handle_limit);

}  // namespace sh

#include "helper/state/connection_caps.h"

#include <algorithm>

#include "helper/request/request_records.h"

namespace sh {

ConnectionCaps connection_caps(std::optional<std::uint64_t> open_handle_limit) {
  std::size_t connections = HttpServerOptions{}.max_connections;
  if (open_handle_limit) {
    // A connection holds one descriptor; the rest of the process (the status file, the capture
    // back-ends, the system's own) keeps a quarter of the limit, at least 32.
    const std::uint64_t reserve = std::max<std::uint64_t>(32, *open_handle_limit / 4);
    connections =
        static_cast<std::size_t>(*open_handle_limit > reserve + 8 ? *open_handle_limit - reserve : 8);
  }
  // Viewers hold their connections for as long as they watch: half the places stay for requests.
  return {.connections = connections, .preview_streams = connections / 2};
}

HttpServerOptions helper_server_options(std::optional<std::uint64_t> open_handle_limit) {
  HttpServerOptions options;
  options.body_limit = kMaxRequestBodyBytes;
  options.max_connections = connection_caps(open_handle_limit).connections;
  return options;
}

}  // namespace sh

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace sh::bench {

// Watches GET /preview-stream of a desktop server (a child process started from `program`)
// whose width x height desktop changes at every capture, once captured by duplication and once
// by GDI, with a viewer kept active at an interval of 40 ms. For each, over `seconds` after a
// second of warm-up: the pace (1000 / the median period between capture times) and the count of
// previews received per second, and the time from a preview's capture
// (`capturedAt`) to its message's arrival, median and 99th percentile, as one JSON object.
nlohmann::json preview_stream_figures(const std::string& program, std::uint32_t width, std::uint32_t height,
                                      double seconds);

}  // namespace sh::bench

#pragma once

#include <cstdint>

namespace sh {

// Whole milliseconds since the Unix epoch of a system time in 100-nanosecond intervals since
// 1601-01-01 UTC; 0 before the epoch. Every time stamp of the program is made with it.
std::int64_t unix_time_ms_from_file_time(std::uint64_t file_time);

}  // namespace sh

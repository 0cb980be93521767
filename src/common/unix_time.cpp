#include "common/unix_time.h"

namespace sh {
namespace {

constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

}  // namespace

std::int64_t unix_time_ms_from_file_time(std::uint64_t file_time) {
  if (file_time < kUnixEpochAsFileTime) return 0;
  const std::uint64_t since_epoch = file_time - kUnixEpochAsFileTime;
  return static_cast<std::int64_t>(since_epoch / 10'000'000ULL * 1000ULL +
                                   since_epoch % 10'000'000ULL / 10'000ULL);
}

}  // namespace sh

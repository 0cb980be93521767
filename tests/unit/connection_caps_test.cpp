#include "helper/state/connection_caps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace sh {
namespace {

using namespace std::chrono_literals;

TEST(HelperServerOptions, CapsConnectionsBelowTheDescriptorLimitAndStreamsAtHalfOfThem) {
  struct Case {
    std::optional<std::uint64_t> descriptor_limit;
    std::size_t connections;
    std::size_t preview_streams;
  };
  const Case cases[] = {
      {std::nullopt, 512, 256}, {4096, 3072, 1536}, {256, 192, 96}, {64, 32, 16}, {40, 8, 4}, {12, 8, 4},
  };
  for (const Case& c : cases) {
    const auto label = c.descriptor_limit ? std::to_string(*c.descriptor_limit) : "none";
    EXPECT_EQ(helper_server_options(c.descriptor_limit).max_connections, c.connections) << label;
    EXPECT_EQ(connection_caps(c.descriptor_limit).connections, c.connections) << label;
    EXPECT_EQ(connection_caps(c.descriptor_limit).preview_streams, c.preview_streams) << label;
  }
}

// What every client meets: each step of a request within 30 s, a persistent connection quiet for
// five minutes at most, a body of 2 MiB and a header section of 64 KiB.
TEST(HelperServerOptions, GiveEachStepOfARequestThirtySecondsAndAnIdleConnectionFiveMinutes) {
  const HttpServerOptions options = helper_server_options(std::nullopt);
  EXPECT_EQ(options.header_time, 30s);
  EXPECT_EQ(options.body_time, 30s);
  EXPECT_EQ(options.reply_time, 30s);
  EXPECT_EQ(options.idle_time, 5min);
  EXPECT_EQ(options.body_limit, 2u * 1024 * 1024);
  EXPECT_EQ(options.header_limit, 64u * 1024);
}

}  // namespace
}  // namespace sh

#include "capture/image/capture_reply.h"

#include <gtest/gtest.h>

#include "common/compact_json.h"

namespace sh {
namespace {

TEST(CaptureReply, HoldsTheSharedMembersWithTheJpegInBase64) {
  const EncodedJpeg capture{{'f', 'o', 'o', 'b'}, 640, 360};
  const nlohmann::json reply = capture_reply(capture, {"monitor", "monitor_dxgi", -1920, -8, 1280, 720});
  EXPECT_EQ(to_compact_json(reply),
            R"({"base64":"Zm9vYg==","captureMethod":"monitor_dxgi","encodedHeight":360,"encodedWidth":640,)"
            R"("height":720,"inputDesktop":null,"left":-1920,"mimeType":"image/jpeg","mode":"monitor",)"
            R"("sessionLocked":null,"top":-8,"width":1280})");
}

}  // namespace
}  // namespace sh

#include "helper/reply/image_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/compact_json.h"

namespace sh {
namespace {

CapturedImage image_of(TargetIdentity target) {
  return CapturedImage{.jpeg = {{'f', 'o', 'o', 'b'}, 640, 360},
                       .base64 = "Zm9vYg==",
                       .area = {-1920, -8, 1280, 720},
                       .technique = "monitor_dxgi",
                       .target = std::move(target)};
}

std::string text_of(const CapturedImage& image, const std::optional<PreviewStamp>& stamp = std::nullopt) {
  const ImageJson json = image_json(image, stamp);
  return json.head + image.base64 + json.tail;
}

TEST(ImageJson, HoldsTheSharedMembersWithTheJpegInBase64AndTheTargetsOwn) {
  EXPECT_EQ(text_of(image_of(MonitorTarget{"2", "\\\\.\\DISPLAY2"})),
            R"({"base64":"Zm9vYg==","captureMethod":"monitor_dxgi","deviceName":"\\\\.\\DISPLAY2",)"
            R"("encodedHeight":360,"encodedWidth":640,"height":720,"inputDesktop":null,"left":-1920,)"
            R"("mimeType":"image/jpeg","mode":"monitor","monitorId":"2","sessionLocked":null,)"
            R"("title":"\\\\.\\DISPLAY2","top":-8,"width":1280})");
}

// Each image is the object every reply of the program is: members in ascending byte order of
// their names, written compactly, the base64 text in its place among them.
TEST(ImageJson, IsTheCompactTextOfItsMembersForEveryTarget) {
  struct Case {
    TargetIdentity target;
    std::optional<PreviewStamp> stamp;
    nlohmann::json own;  // the members beside the shared ones
  };
  const Case cases[] = {
      {DesktopTarget{},
       std::nullopt,
       {{"mode", "desktop"}, {"windowId", nullptr}, {"processId", 0}, {"title", nullptr}}},
      {DesktopTarget{},
       PreviewStamp{7, 1767225600123, true},
       {{"mode", "desktop"},
        {"windowId", nullptr},
        {"processId", 0},
        {"title", nullptr},
        {"previewSequence", 7},
        {"capturedAt", 1767225600123},
        {"previewCached", true}}},
      {MonitorTarget{"1", std::nullopt},
       std::nullopt,
       {{"mode", "monitor"}, {"monitorId", "1"}, {"deviceName", nullptr}, {"title", nullptr}}},
      {WindowTarget{"513", 77, "Caf\xc3\xa9 \"menu\""},
       std::nullopt,
       {{"mode", "window"}, {"windowId", "513"}, {"processId", 77}, {"title", "Caf\xc3\xa9 \"menu\""}}},
      {WindowTarget{"514", 0, std::nullopt},
       std::nullopt,
       {{"mode", "window"}, {"windowId", "514"}, {"processId", 0}, {"title", nullptr}}},
  };
  for (const Case& c : cases) {
    const std::string text = text_of(image_of(c.target), c.stamp);
    const nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(text, to_compact_json(parsed));
    nlohmann::json expected = {{"base64", "Zm9vYg=="},
                               {"captureMethod", "monitor_dxgi"},
                               {"encodedWidth", 640},
                               {"encodedHeight", 360},
                               {"width", 1280},
                               {"height", 720},
                               {"left", -1920},
                               {"top", -8},
                               {"mimeType", "image/jpeg"},
                               {"inputDesktop", nullptr},
                               {"sessionLocked", nullptr}};
    expected.update(c.own);
    EXPECT_EQ(parsed, expected) << text;
  }
}

}  // namespace
}  // namespace sh

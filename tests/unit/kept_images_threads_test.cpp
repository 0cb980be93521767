#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "capture/kept_images.h"
#include "capture_image_checks.h"

namespace sh {
namespace {

SharedFrame striped_frame(std::uint8_t shade) {
  constexpr std::uint32_t kWidth = 48;
  constexpr std::uint32_t kHeight = 40;
  std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4, 0xFF);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = static_cast<std::uint8_t>(shade + i / 4 / kWidth * 5);
    pixels[i + 1] = shade;
  }
  return std::make_shared<const BgraFrame>(BgraFrame{std::move(pixels), kWidth, kHeight, "monitor_dxgi"});
}

// The preview's image is encoded by the runtime thread (a polling request) and the preview
// refresher at once, each with frames of its own: every reply is the full encode of its frame.
TEST(KeptImages, OneTargetEncodedFromTwoThreadsGivesEachItsOwnImage) {
  KeptImages kept;
  const std::array<SharedFrame, 2> frames = {striped_frame(10), striped_frame(200)};
  std::array<std::vector<std::uint8_t>, 2> expected;
  for (std::size_t i = 0; i < 2; ++i)
    expected[i] = testing::compress_with_restarts(frames[i]->pixels, 48, 40, 60, 6);
  auto encode_often = [&](std::size_t first, std::vector<bool>& exact) {
    for (std::size_t round = 0; round < 40; ++round) {
      const std::size_t which = (first + round) % 2;
      const auto image = kept.with_desktop(DesktopImage::preview, [&](KeptImage& image) {
        return image.encode(frames[which], std::nullopt, {0, 0}, DesktopTarget{},
                            {std::nullopt, 60, "no image"});
      });
      exact.push_back(image && image->jpeg.bytes == expected[which] &&
                      testing::decode_base64(image->base64) == expected[which]);
    }
  };
  std::vector<bool> runtime_exact;
  std::vector<bool> refresher_exact;
  std::thread refresher(encode_often, 1, std::ref(refresher_exact));
  encode_often(0, runtime_exact);
  refresher.join();
  EXPECT_EQ(std::ranges::count(runtime_exact, false), 0);
  EXPECT_EQ(std::ranges::count(refresher_exact, false), 0);
}

}  // namespace
}  // namespace sh

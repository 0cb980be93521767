// The steps after a frame is acquired, against a real Direct3D 11 device and real textures (run
// under Wine): the content box, the driver's row pitch, each rotation, the format check, the kept
// staging texture; and the search for the adapter that drives a monitor.
#include <windows.h>

#include <d3d11.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wrl/client.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "capture/desktop_orientation.h"
#include "capture/row_copy.h"
#include "capture/wgc_frame.h"
#include "os/win32/win32_adapter_output.h"
#include "os/win32/win32_arrived_frame.h"
#include "os/win32/win32_kept_texture.h"
#include "os/win32/win32_staging_texture.h"

namespace sh::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// Pixel (x, y) of every test texture: a value no other pixel of it has.
std::uint32_t pixel_value(std::uint32_t x, std::uint32_t y) {
  return 0xFF000000u | (y << 8) | x;
}

std::uint32_t pixel_at(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t x,
                       std::uint32_t y) {
  const std::size_t offset = (std::size_t{y} * width + x) * 4;
  return std::uint32_t{pixels[offset]} | std::uint32_t{pixels[offset + 1]} << 8 |
         std::uint32_t{pixels[offset + 2]} << 16 | std::uint32_t{pixels[offset + 3]} << 24;
}

class CaptureTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    const HRESULT created =
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                          nullptr, 0, D3D11_SDK_VERSION, &device_, nullptr, &context_);
    ASSERT_TRUE(SUCCEEDED(created)) << std::hex << created;
    kept_.emplace(*device_.Get(), *context_.Get());
  }

  // A texture as a capture delivers it (default usage, bound as a shader resource), every pixel
  // holding pixel_value, its colour bits flipped by `tint`.
  ComPtr<ID3D11Texture2D> texture(std::uint32_t width, std::uint32_t height,
                                  DXGI_FORMAT format = DXGI_FORMAT_B8G8R8A8_UNORM, std::uint32_t tint = 0) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) pixels.push_back(pixel_value(x, y) ^ tint);
    D3D11_TEXTURE2D_DESC description{};
    description.Width = width;
    description.Height = height;
    description.MipLevels = 1;
    description.ArraySize = 1;
    description.Format = format;
    description.SampleDesc = {1, 0};
    description.Usage = D3D11_USAGE_DEFAULT;
    description.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    const D3D11_SUBRESOURCE_DATA data{pixels.data(), width * 4, 0};
    ComPtr<ID3D11Texture2D> made;
    const HRESULT result = device_->CreateTexture2D(&description, &data, &made);
    EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
    return made;
  }

  // What a capture that read the frame after the frame callback kept it gets, for a texture with
  // this content size.
  std::expected<BgraFrame, std::string> arrived(ComPtr<ID3D11Texture2D> frame_texture,
                                                std::int32_t content_width, std::int32_t content_height) {
    WgcFrameSlots slots("window_wgc");
    {
      Win32ArrivedFrame frame(std::move(frame_texture), content_width, content_height, *kept_);
      if (auto handled = on_wgc_frame(frame, slots); !handled) return std::unexpected(handled.error());
    }
    if (!slots.take_arrival()) return std::unexpected(std::string("no frame arrived"));
    return read_kept();
  }

  std::expected<BgraFrame, std::string> read_kept() {
    KeptTextureSession session(*kept_);
    return read_wgc_frame(session, "window_wgc", std::nullopt, "WGC window frame");
  }

  // A capture session reading the fixture's kept texture, as a running capture does.
  class KeptTextureSession final : public os::CaptureSession {
   public:
    explicit KeptTextureSession(KeptTexture& kept) : kept_(kept) {}
    bool halted() const override { return false; }
    std::expected<void, os::FailedCall> read_kept(const os::KeptFrameReader& read) override {
      return kept_.read(read);
    }

   private:
    KeptTexture& kept_;
  };

  ComPtr<ID3D11Device> device_;
  ComPtr<ID3D11DeviceContext> context_;
  ComPtr<ID3D11Texture2D> staging_;
  std::optional<KeptTexture> kept_;
};

// After a window shrank, the pool's buffer is larger than the content: only the content box is
// the frame; after it grew, the content is clipped to the buffer.
TEST_F(CaptureTexture, AFrameIsTheBoxOfItsContentWithinItsTexture) {
  struct Case {
    std::int32_t content_width, content_height;
    std::uint32_t width, height;
  };
  for (const Case c : {Case{6, 4, 6, 4}, Case{12, 10, 8, 6}, Case{8, 6, 8, 6}}) {
    const auto frame = arrived(texture(8, 6), c.content_width, c.content_height);
    ASSERT_TRUE(frame) << frame.error();
    ASSERT_EQ(frame->width, c.width) << c.content_width;
    ASSERT_EQ(frame->height, c.height) << c.content_width;
    for (std::uint32_t y = 0; y < c.height; ++y)
      for (std::uint32_t x = 0; x < c.width; ++x)
        EXPECT_EQ(pixel_at(frame->pixels, c.width, x, y), pixel_value(x, y)) << x << "," << y;
  }
}

// Rows are read with the driver's pitch, never width * 4: an odd width is where drivers pad.
TEST_F(CaptureTexture, RowsAreReadWithTheDriversPitch) {
  const auto source = texture(13, 5);
  const auto mapped = map_texture_box(*device_.Get(), *context_.Get(), *source.Get(), 11, 5, staging_);
  ASSERT_TRUE(mapped) << mapped.error().call;
  RecordProperty("row_pitch", std::to_string(mapped->row_pitch));
  EXPECT_GE(mapped->row_pitch, 11u * 4);
  const auto pixels = unpadded_pixels(*mapped);
  context_->Unmap(staging_.Get(), 0);
  ASSERT_EQ(pixels.size(), 11u * 5 * 4);
  for (std::uint32_t y = 0; y < 5; ++y)
    for (std::uint32_t x = 0; x < 11; ++x) EXPECT_EQ(pixel_at(pixels, 11, x, y), pixel_value(x, y));
}

// A duplicated output's image arrives in the panel's orientation; turned, it is the desktop's.
TEST_F(CaptureTexture, EachRotationTurnsTheMappedTextureUpright) {
  struct Case {
    os::OutputRotation rotation;
    std::uint32_t width, height;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sources;  // the texture pixel of each frame pixel
  };
  const Case cases[] = {
      {os::OutputRotation::identity, 4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {os::OutputRotation::rotate90, 2, 4, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}},
      {os::OutputRotation::rotate180, 4, 2, {{3, 1}, {2, 1}, {1, 1}, {0, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
      {os::OutputRotation::rotate270, 2, 4, {{3, 0}, {3, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
  };
  const auto source = texture(4, 2);
  for (const Case& c : cases) {
    const auto mapped = map_texture_box(*device_.Get(), *context_.Get(), *source.Get(), 4, 2, staging_);
    ASSERT_TRUE(mapped) << mapped.error().call;
    const FrameSize size = desktop_oriented_size(mapped->width, mapped->height, c.rotation);
    const auto pixels = desktop_oriented_pixels(*mapped, c.rotation, {});
    context_->Unmap(staging_.Get(), 0);
    ASSERT_EQ(size.width, c.width);
    ASSERT_EQ(size.height, c.height);
    for (std::size_t i = 0; i < c.sources.size(); ++i) {
      const auto [x, y] = c.sources[i];
      EXPECT_EQ(pixel_at(pixels, c.width, static_cast<std::uint32_t>(i % c.width),
                         static_cast<std::uint32_t>(i / c.width)),
                pixel_value(x, y))
          << static_cast<int>(c.rotation) << " at " << i;
    }
  }
}

TEST_F(CaptureTexture, AFrameOfAnotherFormatIsRefused) {
  const auto frame = arrived(texture(4, 2, DXGI_FORMAT_R8G8B8A8_UNORM), 4, 2);
  EXPECT_EQ(frame, std::unexpected(std::string("Unsupported WGC color format Rgba8; expected Bgra8")));
}

TEST_F(CaptureTexture, TheStagingTextureIsKeptWhileSizeAndFormatStay) {
  const auto source = texture(8, 6);
  auto map_box = [&](std::uint32_t width, std::uint32_t height) {
    const auto mapped =
        map_texture_box(*device_.Get(), *context_.Get(), *source.Get(), width, height, staging_);
    EXPECT_TRUE(mapped);
    context_->Unmap(staging_.Get(), 0);
    return staging_.Get();
  };
  ID3D11Texture2D* const first = map_box(8, 6);
  EXPECT_EQ(map_box(8, 6), first);
  ID3D11Texture2D* const smaller = map_box(6, 4);
  D3D11_TEXTURE2D_DESC description{};
  staging_->GetDesc(&description);
  EXPECT_EQ(description.Width, 6u);
  EXPECT_EQ(description.Height, 4u);
  EXPECT_EQ(map_box(6, 4), smaller);
}

// An arriving frame is copied on the device only; a read maps the latest kept frame. The kept
// texture is made again only when the box's size changes.
TEST_F(CaptureTexture, TheLatestKeptFrameIsWhatAReadMaps) {
  ASSERT_TRUE(kept_->keep(*texture(8, 6).Get(), 8, 6));
  ID3D11Texture2D* const first = kept_->kept();
  ASSERT_TRUE(kept_->keep(*texture(8, 6, DXGI_FORMAT_B8G8R8A8_UNORM, 0x00FFFFFF).Get(), 8, 6));
  EXPECT_EQ(kept_->kept(), first);
  const auto frame = read_kept();
  ASSERT_TRUE(frame) << frame.error();
  EXPECT_EQ(pixel_at(frame->pixels, 8, 3, 2), pixel_value(3, 2) ^ 0x00FFFFFF) << "the later frame";
  ASSERT_TRUE(kept_->keep(*texture(8, 6).Get(), 6, 4));
  const auto smaller = read_kept();
  ASSERT_TRUE(smaller) << smaller.error();
  EXPECT_EQ(smaller->width, 6u);
  EXPECT_EQ(smaller->height, 4u);
  EXPECT_EQ(pixel_at(smaller->pixels, 6, 5, 3), pixel_value(5, 3));
}

TEST(AdapterSearch, FindsTheAdapterAndOutputOfEveryMonitor) {
  std::vector<HMONITOR> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) {
        reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  ASSERT_FALSE(monitors.empty());
  for (const HMONITOR monitor : monitors) {
    const auto found = find_adapter_output(monitor);
    ASSERT_TRUE(found) << found.error().call << " " << found.error().error.message;
    DXGI_OUTPUT_DESC description{};
    ASSERT_TRUE(SUCCEEDED(found->output->GetDesc(&description)));
    EXPECT_EQ(description.Monitor, monitor);
    ComPtr<ID3D11Device> device;
    const HRESULT created = D3D11CreateDevice(found->adapter.Get(), D3D_DRIVER_TYPE_UNKNOWN, nullptr,
                                              D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                                              &device, nullptr, nullptr);
    EXPECT_TRUE(SUCCEEDED(created)) << "a device on the monitor's adapter: " << std::hex << created;
  }
  const auto missing = find_adapter_output(reinterpret_cast<HMONITOR>(std::intptr_t{0x7FFF0001}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().call, "EnumOutputs");
  EXPECT_EQ(missing.error().error.code, static_cast<std::uint32_t>(DXGI_ERROR_NOT_FOUND));
}

}  // namespace
}  // namespace sh::win32

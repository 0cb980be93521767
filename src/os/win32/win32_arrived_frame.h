#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>

#include "os/graphics_capture.h"
#include "os/win32/win32_kept_texture.h"

namespace sh::win32 {

// An arrived capture frame's texture with its content size; keeping it copies its box into the
// capture's kept texture. Used on one thread, with the kept texture not used elsewhere meanwhile.
class Win32ArrivedFrame final : public os::ArrivedFrame {
 public:
  Win32ArrivedFrame(Microsoft::WRL::ComPtr<ID3D11Texture2D> texture, std::int32_t content_width,
                    std::int32_t content_height, KeptTexture& kept);

  std::uint32_t width() const override { return desc_.Width; }
  std::uint32_t height() const override { return desc_.Height; }
  std::uint32_t content_width() const override { return content_width_; }
  std::uint32_t content_height() const override { return content_height_; }
  os::CapturePixelFormat pixel_format() const override {
    return static_cast<os::CapturePixelFormat>(desc_.Format);
  }
  std::expected<void, os::FailedCall> keep(std::uint32_t width, std::uint32_t height) override {
    return kept_.keep(*texture_.Get(), width, height);
  }

 private:
  Microsoft::WRL::ComPtr<ID3D11Texture2D> texture_;
  D3D11_TEXTURE2D_DESC desc_{};
  std::uint32_t content_width_;
  std::uint32_t content_height_;
  KeptTexture& kept_;
};

}  // namespace sh::win32

#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>

#include "os/graphics_capture.h"

namespace sh::win32 {

// An arrived capture frame's texture with its content size, mapped on request through the
// capture's kept staging texture (map_texture_box over the content box); unmapped again when the
// frame ends. Used on one thread, with the device context not used elsewhere meanwhile.
class Win32ArrivedFrame final : public os::ArrivedFrame {
 public:
  Win32ArrivedFrame(ID3D11Device& device, ID3D11DeviceContext& context,
                    Microsoft::WRL::ComPtr<ID3D11Texture2D> texture, std::int32_t content_width,
                    std::int32_t content_height, Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging);
  ~Win32ArrivedFrame() override;
  Win32ArrivedFrame(const Win32ArrivedFrame&) = delete;
  Win32ArrivedFrame& operator=(const Win32ArrivedFrame&) = delete;

  std::uint32_t width() const override { return desc_.Width; }
  std::uint32_t height() const override { return desc_.Height; }
  std::uint32_t content_width() const override { return content_width_; }
  std::uint32_t content_height() const override { return content_height_; }
  os::CapturePixelFormat pixel_format() const override {
    return static_cast<os::CapturePixelFormat>(desc_.Format);
  }
  std::expected<os::MappedFrame, os::FailedCall> map() override;

 private:
  ID3D11Device& device_;
  ID3D11DeviceContext& context_;
  Microsoft::WRL::ComPtr<ID3D11Texture2D> texture_;
  D3D11_TEXTURE2D_DESC desc_{};
  std::uint32_t content_width_;
  std::uint32_t content_height_;
  Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging_;
  bool mapped_ = false;
};

}  // namespace sh::win32

#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>
#include <expected>

#include "os/graphics_capture.h"

namespace sh::win32 {

// A capture's latest frame kept on the graphics device: an arriving frame's box is copied into a
// texture of its own (the pool's buffer goes back to the pool), and only a reader pays for the
// copy to the CPU, through a staging texture. Both textures are kept while size and format stay.
// Not thread-safe: the capture uses it, and its device context, under its frame lock.
class KeptTexture {
 public:
  KeptTexture(ID3D11Device& device, ID3D11DeviceContext& context) : device_(device), context_(context) {}

  // Copies the box (0, 0)-(width, height) of `texture`, clamped to it, into the kept texture.
  std::expected<void, os::FailedCall> keep(ID3D11Texture2D& texture, std::uint32_t width,
                                           std::uint32_t height);
  // Maps the kept frame and hands it to `read`, unmapping it afterwards; fails when none is kept.
  std::expected<void, os::FailedCall> read(const os::KeptFrameReader& read);

  ID3D11Texture2D* kept() const { return kept_.Get(); }
  ID3D11Texture2D* staging() const { return staging_.Get(); }

 private:
  ID3D11Device& device_;
  ID3D11DeviceContext& context_;
  Microsoft::WRL::ComPtr<ID3D11Texture2D> kept_;
  Microsoft::WRL::ComPtr<ID3D11Texture2D> staging_;
};

}  // namespace sh::win32

#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>
#include <expected>

#include "os/duplication.h"

namespace sh::win32 {

// How a copy's texture is used: default usage on the device only, or staging for the CPU to read.
struct TextureUse {
  D3D11_USAGE usage;
  UINT cpu_access;
};

// Copies the box (0, 0)-(width, height) of `texture`, clamped to the texture, into `target`
// (CopySubresourceRegion), which is kept from call to call and made anew (one mip level, array
// size 1, one sample, no bind flags, `use`) when the box's size or the texture's format differs.
std::expected<void, os::FailedCall> copy_texture_box(ID3D11Device& device, ID3D11DeviceContext& context,
                                                     ID3D11Texture2D& texture, std::uint32_t width,
                                                     std::uint32_t height, const TextureUse& use,
                                                     Microsoft::WRL::ComPtr<ID3D11Texture2D>& target);

// Copies the box into `staging` (copy_texture_box, staging usage with CPU read access) and maps it
// for reading: `height` rows of the box's `width` pixels, each `row_pitch` bytes apart as the
// driver lays them out. `staging` must not be mapped on entry; the mapping lasts until the caller
// unmaps it.
std::expected<os::MappedFrame, os::FailedCall> map_texture_box(
    ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture, std::uint32_t width,
    std::uint32_t height, Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging);

}  // namespace sh::win32

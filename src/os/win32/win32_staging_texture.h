#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>
#include <expected>

#include "os/duplication.h"

namespace sh::win32 {

// Copies the box (0, 0)-(width, height) of `texture`, clamped to the texture, into `staging`
// (CopySubresourceRegion) and maps it for reading: `height` rows of the box's `width` pixels, each
// `row_pitch` bytes apart as the driver lays them out. `staging` is kept from call to call and made
// anew (one mip level, array size 1, one sample, no bind flags, CPU read access) when the box's
// size or the texture's format differs from it; it must not be mapped on entry, and the mapping
// lasts until the caller unmaps it.
std::expected<os::MappedFrame, os::FailedCall> map_texture_box(
    ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture, std::uint32_t width,
    std::uint32_t height, Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging);

}  // namespace sh::win32

#pragma once

#include <windows.h>

#include <d3d11.h>
#include <wrl/client.h>

#include <expected>

#include "os/duplication.h"

namespace sh::win32 {

// Copies `texture` (CopyResource) into a new staging texture of its size and format (one mip
// level, array size 1, one sample, no bind flags, CPU read and write access), held in
// `staging`, and maps it for reading and writing. The mapping lasts until the caller unmaps
// `staging`; when mapping fails, `staging` is released again.
std::expected<os::MappedFrame, os::FailedCall> map_staging_copy(
    ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture,
    Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging);

}  // namespace sh::win32

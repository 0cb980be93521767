#include "os/win32/win32_staging_texture.h"

#include <algorithm>

#include "os/win32/win32_process.h"

namespace sh::win32 {
namespace {

bool fits(ID3D11Texture2D& staging, const D3D11_TEXTURE2D_DESC& wanted) {
  D3D11_TEXTURE2D_DESC kept{};
  staging.GetDesc(&kept);
  return kept.Width == wanted.Width && kept.Height == wanted.Height && kept.Format == wanted.Format;
}

}  // namespace

std::expected<os::MappedFrame, os::FailedCall> map_texture_box(
    ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture, std::uint32_t width,
    std::uint32_t height, Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging) {
  D3D11_TEXTURE2D_DESC description{};
  texture.GetDesc(&description);
  // A box outside the source is undefined behaviour of CopySubresourceRegion, an empty one no copy.
  D3D11_TEXTURE2D_DESC copy = description;
  copy.Width = std::min<UINT>(width, description.Width);
  copy.Height = std::min<UINT>(height, description.Height);
  if (copy.Width == 0 || copy.Height == 0)
    return std::unexpected(failed_call("CopySubresourceRegion", E_INVALIDARG));
  copy.MipLevels = 1;
  copy.ArraySize = 1;
  copy.SampleDesc = {1, 0};
  copy.Usage = D3D11_USAGE_STAGING;
  copy.BindFlags = 0;
  copy.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  copy.MiscFlags = 0;
  if (!staging || !fits(*staging.Get(), copy)) {
    staging.Reset();
    if (const HRESULT created = device.CreateTexture2D(&copy, nullptr, &staging); FAILED(created))
      return std::unexpected(failed_call("CreateTexture2D", created));
  }
  const D3D11_BOX box{0, 0, 0, copy.Width, copy.Height, 1};
  context.CopySubresourceRegion(staging.Get(), 0, 0, 0, 0, &texture, 0, &box);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (const HRESULT result = context.Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped); FAILED(result)) {
    staging.Reset();
    return std::unexpected(failed_call("Map", result));
  }
  return os::MappedFrame{static_cast<const std::uint8_t*>(mapped.pData), mapped.RowPitch, copy.Width,
                         copy.Height};
}

}  // namespace sh::win32

#include "os/win32/win32_staging_texture.h"

#include <algorithm>
#include <utility>

#include "os/win32/win32_process.h"

namespace sh::win32 {
namespace {

bool fits(ID3D11Texture2D& kept, const D3D11_TEXTURE2D_DESC& wanted) {
  D3D11_TEXTURE2D_DESC description{};
  kept.GetDesc(&description);
  return description.Width == wanted.Width && description.Height == wanted.Height &&
         description.Format == wanted.Format;
}

}  // namespace

std::expected<void, os::FailedCall> copy_texture_box(ID3D11Device& device, ID3D11DeviceContext& context,
                                                     ID3D11Texture2D& texture, std::uint32_t width,
                                                     std::uint32_t height, const TextureUse& use,
                                                     Microsoft::WRL::ComPtr<ID3D11Texture2D>& target) {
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
  copy.Usage = use.usage;
  copy.BindFlags = 0;
  copy.CPUAccessFlags = use.cpu_access;
  copy.MiscFlags = 0;
  if (!target || !fits(*target.Get(), copy)) {
    target.Reset();
    if (const HRESULT created = device.CreateTexture2D(&copy, nullptr, &target); FAILED(created))
      return std::unexpected(failed_call("CreateTexture2D", created));
  }
  const D3D11_BOX box{0, 0, 0, copy.Width, copy.Height, 1};
  context.CopySubresourceRegion(target.Get(), 0, 0, 0, 0, &texture, 0, &box);
  return {};
}

std::expected<os::MappedFrame, os::FailedCall> map_texture_box(
    ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture, std::uint32_t width,
    std::uint32_t height, Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging) {
  if (auto copied = copy_texture_box(device, context, texture, width, height,
                                     {D3D11_USAGE_STAGING, D3D11_CPU_ACCESS_READ}, staging);
      !copied)
    return std::unexpected(std::move(copied.error()));
  D3D11_TEXTURE2D_DESC copy{};
  staging->GetDesc(&copy);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (const HRESULT result = context.Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped); FAILED(result)) {
    staging.Reset();
    return std::unexpected(failed_call("Map", result));
  }
  return os::MappedFrame{static_cast<const std::uint8_t*>(mapped.pData), mapped.RowPitch, copy.Width,
                         copy.Height};
}

}  // namespace sh::win32

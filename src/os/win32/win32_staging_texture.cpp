#include "os/win32/win32_staging_texture.h"

#include "os/win32/win32_process.h"

namespace sh::win32 {

std::expected<os::MappedFrame, os::FailedCall> map_staging_copy(
    ID3D11Device& device, ID3D11DeviceContext& context, ID3D11Texture2D& texture,
    Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging) {
  D3D11_TEXTURE2D_DESC description{};
  texture.GetDesc(&description);
  D3D11_TEXTURE2D_DESC copy = description;
  copy.MipLevels = 1;
  copy.ArraySize = 1;
  copy.SampleDesc = {1, 0};
  copy.Usage = D3D11_USAGE_STAGING;
  copy.BindFlags = 0;
  copy.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
  copy.MiscFlags = 0;
  if (const HRESULT created = device.CreateTexture2D(&copy, nullptr, &staging); FAILED(created))
    return std::unexpected(failed_call("CreateTexture2D", created));
  context.CopyResource(staging.Get(), &texture);
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (const HRESULT result = context.Map(staging.Get(), 0, D3D11_MAP_READ_WRITE, 0, &mapped);
      FAILED(result)) {
    staging.Reset();
    return std::unexpected(failed_call("Map", result));
  }
  return os::MappedFrame{static_cast<const std::uint8_t*>(mapped.pData), mapped.RowPitch, description.Width,
                         description.Height};
}

}  // namespace sh::win32

#include "os/win32/win32_arrived_frame.h"

#include <algorithm>
#include <utility>

#include "os/win32/win32_staging_texture.h"

namespace sh::win32 {

Win32ArrivedFrame::Win32ArrivedFrame(ID3D11Device& device, ID3D11DeviceContext& context,
                                     Microsoft::WRL::ComPtr<ID3D11Texture2D> texture,
                                     std::int32_t content_width, std::int32_t content_height,
                                     Microsoft::WRL::ComPtr<ID3D11Texture2D>& staging)
    : device_(device),
      context_(context),
      texture_(std::move(texture)),
      content_width_(static_cast<std::uint32_t>(std::max(content_width, 0))),
      content_height_(static_cast<std::uint32_t>(std::max(content_height, 0))),
      staging_(staging) {
  texture_->GetDesc(&desc_);
}

Win32ArrivedFrame::~Win32ArrivedFrame() {
  if (mapped_) context_.Unmap(staging_.Get(), 0);
}

std::expected<os::MappedFrame, os::FailedCall> Win32ArrivedFrame::map() {
  if (std::exchange(mapped_, false)) context_.Unmap(staging_.Get(), 0);
  auto mapped =
      map_texture_box(device_, context_, *texture_.Get(), content_width_, content_height_, staging_);
  mapped_ = mapped.has_value();
  return mapped;
}

}  // namespace sh::win32

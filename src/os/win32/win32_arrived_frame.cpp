#include "os/win32/win32_arrived_frame.h"

#include <algorithm>
#include <utility>

namespace sh::win32 {

Win32ArrivedFrame::Win32ArrivedFrame(Microsoft::WRL::ComPtr<ID3D11Texture2D> texture,
                                     std::int32_t content_width, std::int32_t content_height,
                                     KeptTexture& kept)
    : texture_(std::move(texture)),
      content_width_(static_cast<std::uint32_t>(std::max(content_width, 0))),
      content_height_(static_cast<std::uint32_t>(std::max(content_height, 0))),
      kept_(kept) {
  texture_->GetDesc(&desc_);
}

}  // namespace sh::win32

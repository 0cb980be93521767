#include "os/win32/win32_kept_texture.h"

#include <memory>
#include <utility>

#include "os/win32/win32_process.h"
#include "os/win32/win32_staging_texture.h"

namespace sh::win32 {
namespace {

struct Unmap {
  ID3D11DeviceContext& context;
  void operator()(ID3D11Texture2D* texture) const { context.Unmap(texture, 0); }
};

}  // namespace

std::expected<void, os::FailedCall> KeptTexture::keep(ID3D11Texture2D& texture, std::uint32_t width,
                                                      std::uint32_t height) {
  return copy_texture_box(device_, context_, texture, width, height, {D3D11_USAGE_DEFAULT, 0}, kept_);
}

std::expected<void, os::FailedCall> KeptTexture::read(const os::KeptFrameReader& read) {
  if (!kept_) return std::unexpected(failed_call("Map", E_PENDING));
  D3D11_TEXTURE2D_DESC description{};
  kept_->GetDesc(&description);
  auto mapped =
      map_texture_box(device_, context_, *kept_.Get(), description.Width, description.Height, staging_);
  if (!mapped) return std::unexpected(std::move(mapped.error()));
  // Unmapped however `read` ends.
  const std::unique_ptr<ID3D11Texture2D, Unmap> mapping(staging_.Get(), Unmap{context_});
  read(*mapped);
  return {};
}

}  // namespace sh::win32

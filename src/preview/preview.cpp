#include "preview/preview.h"

#include "common/siphash.h"

namespace sh {

std::uint64_t preview_fingerprint(const CapturedImage& image) {
  SipHasher13 hasher;
  hasher.write(image.base64);
  hasher.write_byte(0xFF);
  for (const std::int32_t value : {image.area.width, image.area.height, image.area.x, image.area.y})
    hasher.write_i64_le(value);
  return hasher.finish();
}

}  // namespace sh

#include "capture/captured_image.h"

#include <utility>

#include "capture/image/rgb_image.h"
#include "common/base64.h"
#include "common/thread_buffers.h"

namespace sh {

ImageReply encode_captured_image(const BgraFrame& frame, Point corner, TargetIdentity target,
                                 const ImageEncoding& encoding) {
  const auto view = bgra_image_view(frame.width, frame.height, frame.pixels);
  if (!view) return std::unexpected(std::string(encoding.image_failure));
  auto jpeg = encode_jpeg(*view, encoding.max_width, encoding.quality, std::move(this_thread_buffers().jpeg));
  if (!jpeg) return std::unexpected(std::move(jpeg.error()));
  CapturedImage image{.jpeg = std::move(*jpeg),
                      .base64 = take_reply_text(),
                      .area = {corner.x, corner.y, static_cast<std::int32_t>(frame.width),
                               static_cast<std::int32_t>(frame.height)},
                      .technique = frame.label,
                      .target = std::move(target)};
  append_base64(image.base64, image.jpeg.bytes);
  return image;
}

}  // namespace sh

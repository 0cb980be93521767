#include "capture/kept_image.h"

#include <algorithm>
#include <utility>

#include "capture/image/rgb_image.h"
#include "common/base64.h"
#include "common/thread_buffers.h"

namespace sh {
namespace {

CapturedImage captured_image(EncodedJpeg jpeg, std::string base64, Point corner, FrameSize size,
                             const BgraFrame& frame, TargetIdentity target, std::uint64_t version) {
  return CapturedImage{.jpeg = std::move(jpeg),
                       .base64 = std::move(base64),
                       .area = {corner.x, corner.y, static_cast<std::int32_t>(size.width),
                                static_cast<std::int32_t>(size.height)},
                       .technique = frame.label,
                       .target = std::move(target),
                       .version = version};
}

}  // namespace

ImageReply KeptImage::encode(const SharedFrame& frame, const std::optional<FrameFit>& fit, Point corner,
                             TargetIdentity target, const ImageEncoding& encoding) {
  const Settings settings{fit.has_value(), fit ? fit->max_width : std::nullopt, encoding.max_width,
                          encoding.quality};
  if (last_ && last_->settings == settings && last_->frame.lock() == frame)
    return repeat_last(*frame, corner, std::move(target));
  auto image = encode_anew(frame, fit, corner, std::move(target), encoding, settings);
  if (!image) last_.reset();
  return image;
}

ImageReply KeptImage::repeat_last(const BgraFrame& frame, Point corner, TargetIdentity target) {
  auto jpeg = jpeg_.last_jpeg(std::move(this_thread_buffers().jpeg));
  std::string base64 = take_reply_text();
  base64.assign(base64_);
  ++counts_.repeated_frames;
  return captured_image(std::move(*jpeg), std::move(base64), corner, last_->size, frame, std::move(target),
                        version_);
}

ImageReply KeptImage::encode_anew(const SharedFrame& frame, const std::optional<FrameFit>& fit, Point corner,
                                  TargetIdentity target, const ImageEncoding& encoding,
                                  const Settings& settings) {
  SharedFrame fitted = frame;
  if (fit) {
    auto done = fit_frame(frame, fit->max_width, fit->subject);
    if (!done) return std::unexpected(std::move(done.error()));
    fitted = std::move(*done);
  }
  const auto view = bgra_image_view(fitted->width, fitted->height, fitted->pixels);
  if (!view) return std::unexpected(std::string(encoding.image_failure));
  auto jpeg = jpeg_.encode(*view, encoding.max_width, encoding.quality, reported_changes(*frame, *fitted),
                           std::move(this_thread_buffers().jpeg));
  if (!jpeg) return std::unexpected(std::move(jpeg.error()));
  // No strip compressed anew: the JPEG is the last one byte for byte, and so is its text.
  const bool unchanged = last_.has_value() && jpeg_.last_use().compressed == 0;
  std::string base64 = take_reply_text();
  if (unchanged) {
    base64.assign(base64_);
    ++counts_.unchanged_images;
  } else {
    rewrite_text(jpeg->bytes, last_.has_value() ? jpeg_.last_use().unchanged_bytes : 0);
    base64.assign(base64_);
    ++version_;
    ++counts_.encoded_images;
  }
  const FrameSize size{fitted->width, fitted->height};
  std::optional<FramePlace> place;
  if (frame->changes && fitted == frame) place = FramePlace{frame->changes->source, frame->changes->sequence};
  last_ = LastFrame{frame, settings, size, place};
  return captured_image(std::move(*jpeg), std::move(base64), corner, size, *frame, std::move(target),
                        version_);
}

void KeptImage::rewrite_text(std::span<const std::uint8_t> jpeg, std::size_t unchanged_bytes) {
  // Whole 3-byte groups of the unchanged bytes keep their 4 characters.
  const std::size_t kept_bytes = std::min(unchanged_bytes, jpeg.size()) / 3 * 3;
  base64_.resize(std::min(base64_.size(), base64_length(kept_bytes)));
  append_base64(base64_, jpeg.subspan(base64_.size() / 4 * 3));
}

std::optional<std::span<const RowRange>> KeptImage::reported_changes(const BgraFrame& frame,
                                                                     const BgraFrame& fitted) const {
  if (&fitted != &frame || !frame.changes || !frame.changes->rows || !last_ || !last_->place ||
      last_->place->source != frame.changes->source || last_->place->sequence + 1 != frame.changes->sequence)
    return std::nullopt;
  return std::span<const RowRange>(*frame.changes->rows);
}

}  // namespace sh

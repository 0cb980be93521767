#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "capture/captured_image.h"
#include "capture/image/bgra_frame.h"
#include "capture/image/kept_jpeg_encoding.h"
#include "common/geometry.h"

namespace sh {

// Which way a kept image's encodes went.
struct KeptImageCounts {
  // The very frame of the last encode again: its JPEG and text reused, no pixel read.
  std::uint64_t repeated_frames = 0;
  // A frame whose strips all hashed as before: the last text reused.
  std::uint64_t unchanged_images = 0;
  // The first frame, or one with changed strips: those compressed, the text written.
  std::uint64_t encoded_images = 0;
};

// What one capture target keeps of its last image so that the next one costs what changed: the
// kept encoding of its JPEG (kept_jpeg_encoding.h), the JPEG's base64 text, and the frame it was
// made from and how. Not safe for two threads at once: KeptImages holds each behind a lock.
class KeptImage {
 public:
  // `frame`, captured at `corner` and fitted as `fit` says when given, as an image of `target`:
  // the JPEG (into the thread's JPEG buffer) that a full encode with encode_jpeg's settings and a
  // restart marker after every block row gives, and its base64 text (into the thread's reply
  // text). Only the strips that changed since the last encode are compressed; when none did, the
  // last text is copied instead of written anew.
  //
  // When `frame` is the very frame of the last encode (the same object, still alive: a capture
  // session answering its cached frame again) with the same fit and encoding, the last JPEG and
  // text are copied and nothing is fitted, read or hashed: a shared frame is never modified, so
  // the same live object holds the same pixels. A frame painted on or scaled is a new object,
  // so masking and fitting never pass for a repeat.
  //
  // The rows the frame's source reports changed (FrameChanges) are a shortcut: only the strips
  // they reach are hashed, and only when the last encode was of the source's frame just before
  // this one and the frame reaches the encoder as it came (not fitted to another size). A change
  // the report leaves out then stays out of the image until its strip is hashed again.
  //
  // Fails with `encoding.image_failure` for pixels that make no image, or the fitting's or the
  // encoder's error, and then keeps nothing.
  ImageReply encode(const SharedFrame& frame, const std::optional<FrameFit>& fit, Point corner,
                    TargetIdentity target, const ImageEncoding& encoding);

  const KeptImageCounts& counts() const { return counts_; }

 private:
  // Everything besides the frame that the last image depends on.
  struct Settings {
    bool fitted = false;
    std::optional<std::uint32_t> fit_width;
    std::optional<std::uint32_t> max_width;
    std::uint8_t quality = 0;
    friend bool operator==(const Settings&, const Settings&) = default;
  };
  // A frame's source and place among the source's frames.
  struct FramePlace {
    std::uint64_t source = 0;
    std::uint64_t sequence = 0;
  };
  // The frame of the last successful encode, how it was encoded, the size it was fitted to and,
  // when it came as its source delivered it, its place among the source's frames.
  struct LastFrame {
    std::weak_ptr<const BgraFrame> frame;
    Settings settings;
    FrameSize size;
    std::optional<FramePlace> place;
  };

  // The rows of `frame` that may differ from the last encoded frame, when its source says so and
  // `fitted`, the image encoded, is `frame` itself.
  std::optional<std::span<const RowRange>> reported_changes(const BgraFrame& frame,
                                                            const BgraFrame& fitted) const;

  // Makes base64_ the text of `jpeg`, whose first `unchanged_bytes` are the last JPEG's: only the
  // text from the first changed 3-byte group on is written anew.
  void rewrite_text(std::span<const std::uint8_t> jpeg, std::size_t unchanged_bytes);
  ImageReply repeat_last(const BgraFrame& frame, Point corner, TargetIdentity target);
  ImageReply encode_anew(const SharedFrame& frame, const std::optional<FrameFit>& fit, Point corner,
                         TargetIdentity target, const ImageEncoding& encoding, const Settings& settings);

  KeptJpegEncoding jpeg_;
  std::string base64_;  // of the last JPEG, while last_ is set
  std::optional<LastFrame> last_;
  std::uint64_t version_ = 0;
  KeptImageCounts counts_;
};

}  // namespace sh

#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/image/jpeg_encoder.h"
#include "capture/image/jpeg_strips.h"
#include "capture/image/row_range.h"
#include "capture/image/strip_compression.h"
#include "common/hash128.h"

namespace sh {

// How the last encode of a kept encoding went, strip by strip.
struct KeptEncodingUse {
  std::uint32_t strips = 0;      // strips of the encoded image
  std::uint32_t hashed = 0;      // strips whose pixels were hashed
  std::uint32_t compressed = 0;  // strips compressed anew; the others' bytes were reused
  // The leading bytes of the JPEG that are the last encode's byte for byte: the header and the
  // strips before the first one compressed anew (none when nothing was kept, all when no strip
  // was compressed).
  std::size_t unchanged_bytes = 0;
};

// The JPEG of the last image a capture target encoded, kept strip by strip so that the next
// image costs what changed: per strip of one block row (8 rows) of the encoded image, a hash of
// its pixels and its entropy-coded bytes, and the settings they were made with (the image's size
// and pixel layout, the encoded size, the quality, the strips; the sampling is always 1 x 1).
// Other settings drop what is kept. A strip whose pixels hash as before is not compressed again:
// its bytes are reused.
//
// The hash is XXH3-128. Each strip's new hash is compared only with that strip's last one, so the
// chance that a changed strip is taken for unchanged is the chance that two different inputs of
// a random 128-bit function agree, 2^-128 per comparison. A helper comparing 10,000 strips a
// second (a 4K image 40 times a second) for ten years makes fewer than 2^42 comparisons: the
// chance of any stale strip in that time is below 2^42 x 2^-128 = 2^-86. This reasons about
// pixels that nobody chooses to collide; XXH3 is not built to resist crafted ones.
//
// Holds one image's strips; its buffers keep their capacity from one image to the next, so a
// steady run of images of one size touches no fresh memory. Not safe for use by two threads at
// once.
class KeptJpegEncoding {
 public:
  // The JPEG that encode_jpeg's settings give for `image`, `max_width` and `quality`, with a
  // restart marker after every block row: byte for byte one libjpeg compression of the encoded
  // image with a restart interval of one block row. The strips are hashed after the encoder's
  // own shrinking to `max_width`, on the rows it compresses.
  //
  // `changed_rows`, when given, lists the rows of `image` that may differ from the image of the
  // last encode (everything that changed since then, not just since the last frame). Only the
  // strips of encoded rows that those rows reach (through the shrinking's filter, when it
  // shrinks) are hashed; the hash still decides whether such a strip is compressed again. The
  // others are taken as unchanged without reading them: a list that leaves out a changed row
  // leaves its strip as it was. Without kept strips every strip is hashed and compressed.
  //
  // The JPEG is written into `reused_output`. Fails with libjpeg's own description, and then
  // keeps nothing.
  std::expected<EncodedJpeg, std::string> encode(
      const ImageView& image, std::optional<std::uint32_t> max_width, std::uint8_t quality,
      std::optional<std::span<const RowRange>> changed_rows = std::nullopt,
      std::vector<std::uint8_t> reused_output = {});

  // The JPEG of the last encode again, written into `reused_output`, without reading an image:
  // none before the first encode and after a failed one.
  std::optional<EncodedJpeg> last_jpeg(std::vector<std::uint8_t> reused_output = {}) const;

  const KeptEncodingUse& last_use() const { return last_use_; }

 private:
  // Everything besides the pixels that the kept strips depend on.
  struct Settings {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelLayout layout = PixelLayout::rgb;
    std::uint32_t encoded_width = 0;
    std::uint32_t encoded_height = 0;
    int quality = 0;
    JpegStrips strips;
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  // Lists in to_hash_ the strips of `encoded` (limit_width's result for `image`) that
  // `changed_rows` reach, every strip without them.
  void list_strips_to_hash(const ImageView& image, const ImageView& encoded, const JpegStrips& strips,
                           std::optional<std::span<const RowRange>> changed_rows);
  // Hashes the listed strips, notes in changed_ which changed (all of them when nothing was
  // `kept`) and compresses those.
  std::expected<void, std::string> hash_and_compress(const ImageView& encoded, const Settings& settings,
                                                     bool kept);
  // How many leading bytes of the JPEG the strips compressed anew left as they were.
  std::size_t unchanged_bytes() const;

  std::optional<Settings> settings_;
  CompressedStrips compressed_;
  std::vector<Hash128> hashes_;
  std::vector<std::uint32_t> to_hash_;
  std::vector<std::uint8_t> changed_;  // per listed strip
  KeptEncodingUse last_use_;
};

}  // namespace sh

#include "capture/image/kept_jpeg_encoding.h"

#include <algorithm>

#include "capture/image/libjpeg_compress.h"
#include "capture/image/width_limit.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

// Every libjpeg call sets up its tables and buffers and writes its headers: at 3840 pixels
// across about what compressing three rows takes (a call per block row costs a third more than
// one call for all of them). Ranges of four strips or more keep that to about a tenth of a range,
// while a change of a few dozen rows still spreads over two threads.
constexpr std::size_t kMinStripsPerTask = 4;

}  // namespace

std::expected<EncodedJpeg, std::string> KeptJpegEncoding::encode(
    const ImageView& image, std::optional<std::uint32_t> max_width, std::uint8_t quality,
    std::optional<std::span<const RowRange>> changed_rows, std::vector<std::uint8_t> reused_output) {
  const ImageView encoded = limit_width(image, max_width);
  const Settings settings{image.width,
                          image.height,
                          image.layout,
                          encoded.width,
                          encoded.height,
                          libjpeg_quality(quality),
                          plan_block_row_strips(encoded.width, encoded.height)};
  const bool kept = settings_ == settings;
  settings_.reset();
  list_strips_to_hash(image, encoded, settings.strips, kept ? changed_rows : std::nullopt);
  if (auto done = hash_and_compress(encoded, settings, kept); !done)
    return std::unexpected(std::move(done.error()));
  settings_ = settings;
  EncodedJpeg jpeg{std::move(reused_output), encoded.width, encoded.height};
  join_jpeg_strips(compressed_.header, compressed_.strips, jpeg.bytes);
  last_use_ = {settings.strips.count, static_cast<std::uint32_t>(to_hash_.size()),
               static_cast<std::uint32_t>(std::ranges::count(changed_, std::uint8_t{1})),
               kept ? unchanged_bytes() : 0};
  return jpeg;
}

std::size_t KeptJpegEncoding::unchanged_bytes() const {
  const auto first_changed = std::ranges::find(changed_, std::uint8_t{1});
  // The listed strips are in order; the first changed one's bytes follow the header, the strips
  // before it and a restart marker before each strip but the first.
  const std::uint32_t end = first_changed == changed_.end()
                                ? static_cast<std::uint32_t>(compressed_.strips.size())
                                : to_hash_[static_cast<std::size_t>(first_changed - changed_.begin())];
  std::size_t bytes = compressed_.header.size();
  for (std::uint32_t strip = 0; strip < end; ++strip) bytes += compressed_.strips[strip].size();
  return bytes + 2 * std::size_t{end};
}

std::optional<EncodedJpeg> KeptJpegEncoding::last_jpeg(std::vector<std::uint8_t> reused_output) const {
  if (!settings_) return std::nullopt;
  EncodedJpeg jpeg{std::move(reused_output), settings_->encoded_width, settings_->encoded_height};
  join_jpeg_strips(compressed_.header, compressed_.strips, jpeg.bytes);
  return jpeg;
}

void KeptJpegEncoding::list_strips_to_hash(const ImageView& image, const ImageView& encoded,
                                           const JpegStrips& strips,
                                           std::optional<std::span<const RowRange>> changed_rows) {
  to_hash_.clear();
  if (!changed_rows) {
    for (std::uint32_t strip = 0; strip < strips.count; ++strip) to_hash_.push_back(strip);
    return;
  }
  for (const RowRange& rows : rows_reached(image, encoded, *changed_rows)) {
    for (std::uint32_t strip = rows.first / strips.rows; strip * strips.rows < rows.end; ++strip)
      to_hash_.push_back(strip);
  }
  std::ranges::sort(to_hash_);
  const auto repeated = std::ranges::unique(to_hash_);
  to_hash_.erase(repeated.begin(), repeated.end());
}

std::expected<void, std::string> KeptJpegEncoding::hash_and_compress(const ImageView& encoded,
                                                                     const Settings& settings, bool kept) {
  const JpegStrips& strips = settings.strips;
  const std::size_t row_bytes = std::size_t{encoded.width} * bytes_per_pixel(encoded.layout);
  const std::size_t image_bytes = row_bytes * encoded.height;
  const std::size_t strip_bytes = row_bytes * strips.rows;
  hashes_.resize(strips.count);
  compressed_.strips.resize(strips.count);
  changed_.assign(to_hash_.size(), 0);
  std::vector<std::string> errors(to_hash_.size());
  // Each range of the listed strips is hashed, then its runs of neighbouring changed strips are
  // compressed, one libjpeg call each: a range is the unit the pool's threads take, so one that
  // holds a change is balanced by the hashing of others.
  parallel_row_ranges(
      to_hash_.size(),
      [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
          const std::uint32_t strip = to_hash_[i];
          const std::size_t offset = strip * strip_bytes;
          const Hash128 hash =
              xxh3_128({encoded.pixels + offset, std::min(strip_bytes, image_bytes - offset)});
          changed_[i] = !kept || hash != hashes_[strip];
          hashes_[strip] = hash;
        }
        for (std::size_t run = first; run < last;) {
          std::size_t end = run + 1;
          while (changed_[run] != 0 && end < last && changed_[end] != 0 &&
                 to_hash_[end] == to_hash_[end - 1] + 1)
            ++end;
          if (changed_[run] != 0) {
            auto done = compress_strip_run(encoded, strips, settings.quality, to_hash_[run],
                                           static_cast<std::uint32_t>(end - run), compressed_);
            if (!done) errors[first] = std::move(done.error());
          }
          run = end;
        }
      },
      kMinStripsPerTask);
  for (std::string& error : errors) {
    if (!error.empty()) return std::unexpected(std::move(error));
  }
  return {};
}

}  // namespace sh

#include "capture/image/strip_compression.h"

#include <algorithm>

#include "capture/image/libjpeg_compress.h"
#include "common/parallel_rows.h"

namespace sh {
namespace {

// Every libjpeg call sets up its tables and writes its headers, about what compressing 1,500
// pixels takes: pieces of two block rows keep that to a few percent of a piece at 1920 pixels
// across, while a change of a few rows still spreads over the threads.
constexpr std::uint32_t kMinRowsPerPiece = 16;

// Consecutive changed strips compressed by one libjpeg call.
struct Piece {
  std::uint32_t first = 0;  // strip index
  std::uint32_t count = 0;
};

// Runs of changed strips cut into pieces of at most about a 2 x threads-th of the changed
// strips, so that the pool's threads share a change of any size evenly.
void plan_pieces(std::span<const std::uint8_t> changed, const JpegStrips& layout,
                 std::vector<Piece>& pieces) {
  pieces.clear();
  const auto changed_count =
      static_cast<std::uint32_t>(std::ranges::count_if(changed, [](auto c) { return c != 0; }));
  const auto threads = static_cast<std::uint32_t>(parallel_thread_count());
  const std::uint32_t strip_rows = std::max(layout.rows, 1u);
  const std::uint32_t per_piece = std::max((kMinRowsPerPiece + strip_rows - 1) / strip_rows,
                                           (changed_count + threads * 2 - 1) / (threads * 2));
  for (std::uint32_t strip = 0; strip < layout.count;) {
    if (changed[strip] == 0) {
      ++strip;
      continue;
    }
    const auto run_end = static_cast<std::uint32_t>(
        std::find(changed.begin() + strip, changed.end(), std::uint8_t{0}) - changed.begin());
    for (; strip < run_end; strip += per_piece)
      pieces.push_back({strip, std::min(per_piece, run_end - strip)});
  }
}

// Compresses one piece into `scratch` and cuts it into its strips; the header of any piece, its
// height set to the image's, is the image's header.
std::expected<void, std::string> compress_piece(const ImageView& image, const JpegStrips& layout, int quality,
                                                const Piece& piece, bool writes_header,
                                                std::vector<std::uint8_t>& scratch,
                                                CompressedStrips& compressed) {
  const std::size_t row_bytes = std::size_t{image.width} * (image.layout == PixelLayout::rgb ? 3 : 4);
  const std::uint32_t first_row = piece.first * layout.rows;
  const std::uint32_t rows = std::min(piece.count * layout.rows, image.height - first_row);
  const ImageView piece_rows{image.pixels + first_row * row_bytes, image.width, rows, image.layout};
  if (auto done = compress_jpeg(piece_rows, quality, scratch, layout.restart_interval); !done) return done;
  const auto parts = jpeg_parts(scratch);
  if (!parts) return std::unexpected(parts.error());
  if (writes_header) write_image_header(*parts, image.height, compressed.header);
  return split_at_restarts(parts->data, std::span(compressed.strips).subspan(piece.first, piece.count));
}

}  // namespace

std::expected<void, std::string> compress_changed_strips(const ImageView& image, const JpegStrips& layout,
                                                         int quality, std::span<const std::uint8_t> changed,
                                                         CompressedStrips& compressed) {
  thread_local std::vector<Piece> kept_pieces;
  // The pool threads reach the calling thread's pieces through this reference, not by name.
  std::vector<Piece>& pieces = kept_pieces;
  plan_pieces(changed, layout, pieces);
  compressed.strips.resize(layout.count);
  std::vector<std::string> errors(pieces.size());
  parallel_rows(pieces.size(), [&](std::size_t index) {
    // Each pool thread compresses into its own buffer, kept for its next piece.
    thread_local std::vector<std::uint8_t> scratch;
    auto done = compress_piece(image, layout, quality, pieces[index], index == 0, scratch, compressed);
    if (!done) errors[index] = std::move(done.error());
  });
  for (std::string& error : errors) {
    if (!error.empty()) return std::unexpected(std::move(error));
  }
  return {};
}

}  // namespace sh

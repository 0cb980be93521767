#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image/row_range.h"

namespace sh {

// Where a frame stands among the frames of the source that delivered it (a desktop
// duplication), and what the source says changed since its frame before.
struct FrameChanges {
  std::uint64_t source = 0;    // unique in the process
  std::uint64_t sequence = 0;  // the frame's place among the source's frames
  // The rows that may differ from the source's frame before; none when the source did not say.
  std::optional<std::vector<RowRange>> rows;
};

// One captured image: 32-bit pixels in memory order B, G, R, A, rows top-down without padding.
// Built once and then only read, so a session cache and a request may share it.
struct BgraFrame {
  std::vector<std::uint8_t> pixels;  // width x height x 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string label;  // the technique that produced the frame, reported as captureMethod
  // For a source's frame as it delivered it; none for a frame made from one (painted, scaled).
  std::optional<FrameChanges> changes;
};

// A frame that a capture session's cache and the requests it answers hold at once.
using SharedFrame = std::shared_ptr<const BgraFrame>;

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// How a frame is fitted: to `max_width` (fit_frame), `subject` naming it in the fitting's errors.
struct FrameFit {
  std::optional<std::uint32_t> max_width;
  std::string_view subject;
};

// The size a frame of width x height is fitted to: at most `max_width` wide (never enlarged, at
// least 2), the height scaled with it, then both dimensions made even (1 and 3 become 2).
FrameSize frame_target_size(std::uint32_t width, std::uint32_t height,
                            std::optional<std::uint32_t> max_width);

// Brings a back-end's pixels to `frame_target_size`. When the size already fits, the frame keeps
// `pixels` as they are, without checking their length; otherwise it is scaled by
// `resize_bgra_nearest` and `pixels` is released. `subject` names the frame in error texts.
std::expected<BgraFrame, std::string> fit_frame(std::vector<std::uint8_t>&& pixels, std::uint32_t width,
                                                std::uint32_t height, std::string label,
                                                std::optional<std::uint32_t> max_width,
                                                std::string_view subject);

// The same for pixels that stay shared (a frame held in a session cache): always copies, into
// `reused_pixels` when given, so that a caller handing back an earlier frame's buffer touches no
// fresh memory.
std::expected<BgraFrame, std::string> fit_frame(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                std::uint32_t height, std::string label,
                                                std::optional<std::uint32_t> max_width,
                                                std::string_view subject,
                                                std::vector<std::uint8_t> reused_pixels = {});

// `frame` itself when it already fits `frame_target_size`, else a scaled copy as above.
std::expected<SharedFrame, std::string> fit_frame(SharedFrame frame, std::optional<std::uint32_t> max_width,
                                                  std::string_view subject);

// The frame of a capture that yields a whole frame of its own, now shareable without a copy.
std::expected<SharedFrame, std::string> shared_frame(std::expected<BgraFrame, std::string> frame);

// Nearest-neighbour scaling of a width x height frame to target_width x target_height, rows
// spread over the data-parallel pool, into `reused_pixels` when given. Fails when either size
// has 2^30 pixels or more, or when `pixels` does not hold exactly width x height x 4 bytes.
std::expected<BgraFrame, std::string> resize_bgra_nearest(std::span<const std::uint8_t> pixels,
                                                          std::uint32_t width, std::uint32_t height,
                                                          std::string label, std::uint32_t target_width,
                                                          std::uint32_t target_height,
                                                          std::string_view subject,
                                                          std::vector<std::uint8_t> reused_pixels = {});

}  // namespace sh

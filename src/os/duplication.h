#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "os/types.h"

namespace sh::os {

struct AcquiredFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // DXGI_OUTDUPL_FRAME_INFO's LastPresentTime: 0 when the desktop image was not updated since the
  // last acquisition (only the pointer changed, or a fresh duplication has no image yet).
  std::int64_t last_present_time = 0;
};

// device_lost: the Direct3D device was removed, reset, hung or failed in its driver, so the
// duplication, like one whose access is lost, must be recreated.
enum class AcquireOutcome { frame, timeout, access_lost, device_lost, error };

struct AcquireResult {
  AcquireOutcome outcome = AcquireOutcome::error;
  AcquiredFrame frame;  // when outcome is frame
  FailedCall error;     // when outcome is device_lost or error
};

// How the output turns the duplicated image (DXGI_OUTDUPL_DESC's Rotation): the desktop shows the
// mapped image turned clockwise by this angle.
enum class OutputRotation { identity, rotate90, rotate180, rotate270 };

// The acquired frame in CPU memory: `height` rows of `row_pitch` bytes, each starting with
// `width` BGRA pixels. Valid until the next acquisition or the end of the duplication.
struct MappedFrame {
  const std::uint8_t* data = nullptr;
  std::uint32_t row_pitch = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A rectangle of the desktop image that moved (DXGI_OUTDUPL_MOVE_RECT): `destination` shows what
// the rectangle of the same size at `source` showed in the frame before.
struct MovedRect {
  Point source;
  Rect destination;
};

// What an acquired frame reports changed since the frame acquired before it, in the mapped
// image's coordinates: its moves (GetFrameMoveRects) and dirty rectangles (GetFrameDirtyRects).
struct FrameUpdates {
  std::vector<MovedRect> moved;
  std::vector<Rect> dirty;
};

// One open desktop duplication of one monitor. Used by one thread at a time.
class OutputDuplication {
 public:
  virtual ~OutputDuplication() = default;
  // Releases a frame still held (a lost access or device there counts as the result), then waits up to
  // `timeout_ms` for the next desktop image.
  virtual AcquireResult acquire_next_frame(std::uint32_t timeout_ms) = 0;
  // Copies the acquired frame into the duplication's staging texture (kept while size and format
  // stay) and maps it for reading.
  virtual std::expected<MappedFrame, FailedCall> map_frame() = 0;
  // The moves and dirty rectangles of the acquired frame, read while it is held; both empty when
  // the frame reports none.
  virtual std::expected<FrameUpdates, FailedCall> frame_updates() = 0;
  // The rotation the duplication's description reported when it was opened.
  virtual OutputRotation rotation() const = 0;
};

// Direct3D 11 / DXGI desktop duplication.
class Duplication {
 public:
  virtual ~Duplication() = default;
  // Finds the adapter and output that show `monitor`, creates a Direct3D 11 device on that adapter
  // (feature level 11.0 or better), switches the process to per-monitor-aware-v2 DPI awareness (already being
  // DPI aware is no failure) and duplicates the output in B8G8R8A8.
  virtual std::expected<std::unique_ptr<OutputDuplication>, FailedCall> open(MonitorHandle monitor) = 0;
};

}  // namespace sh::os

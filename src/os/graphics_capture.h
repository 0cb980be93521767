#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/duplication.h"
#include "os/types.h"

namespace sh::os {

// The pixel formats a capture frame can arrive in, as their DXGI_FORMAT values.
enum class CapturePixelFormat : std::uint32_t {
  rgba16f = 10,  // DXGI_FORMAT_R16G16B16A16_FLOAT
  rgba8 = 28,    // DXGI_FORMAT_R8G8B8A8_UNORM
  bgra8 = 87,    // DXGI_FORMAT_B8G8R8A8_UNORM
};

struct CaptureTarget {
  enum class Kind { window, monitor };
  Kind kind = Kind::window;
  std::int64_t handle = 0;  // a WindowHandle or a MonitorHandle
  friend bool operator==(const CaptureTarget&, const CaptureTarget&) = default;
};

// The session properties to set; none leaves the platform's default.
struct CaptureSessionSettings {
  std::optional<bool> cursor_capture_enabled;                    // IsCursorCaptureEnabled
  std::optional<bool> border_required;                           // IsBorderRequired
  std::optional<std::chrono::milliseconds> min_update_interval;  // MinUpdateInterval
  std::optional<bool> include_secondary_windows;                 // IncludeSecondaryWindows
  friend bool operator==(const CaptureSessionSettings&, const CaptureSessionSettings&) = default;
};

// One frame as it arrives on the frame pool's worker thread (a free-threaded pool raises
// FrameArrived there, not on the thread that started the capture); valid during the frame
// callback only.
class ArrivedFrame {
 public:
  virtual ~ArrivedFrame() = default;
  // The texture's size: the frame pool's buffer size, which lags behind a resized target until the
  // pool is recreated.
  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;
  // The content's size when the frame was rendered (ContentSize); the texture holds undefined data
  // outside it, and clips content larger than itself.
  virtual std::uint32_t content_width() const = 0;
  virtual std::uint32_t content_height() const = 0;
  virtual CapturePixelFormat pixel_format() const = 0;
  // Copies the box (0, 0)-(width, height), clamped to the texture, into the capture's kept frame:
  // a texture on the graphics device (kept while size and format stay), so that a frame nobody
  // reads costs one copy on the device and none on the CPU.
  virtual std::expected<void, FailedCall> keep(std::uint32_t width, std::uint32_t height) = 0;
};

// Called on the frame pool's worker thread for every frame, one frame at a time; an error halts the
// capture.
using CaptureFrameHandler = std::function<std::expected<void, std::string>(ArrivedFrame&)>;

// Reads a mapped kept frame; the mapping lasts for the call only.
using KeptFrameReader = std::function<void(const MappedFrame&)>;

// A running capture. Destroying it stops it: marks it halted, posts WM_QUIT to its thread
// (PostThreadMessageW, retried while the thread has no message queue yet) and joins the thread,
// or leaves it behind when it has not finished within a few seconds.
class CaptureSession {
 public:
  virtual ~CaptureSession() = default;
  // The capture delivers no more frames: its frame callback failed or threw, its device or item
  // is gone, or reading its kept frame failed.
  virtual bool halted() const = 0;
  // Maps the latest kept frame (copied into a staging texture, kept while size and format stay)
  // and hands it to `read`. Arriving frames wait meanwhile: the device context is used by one
  // thread at a time. A failed mapping halts the capture; none kept yet fails without halting.
  virtual std::expected<void, FailedCall> read_kept(const KeptFrameReader& read) = 0;
};

// Windows Graphics Capture through the Windows Runtime.
class GraphicsCapture {
 public:
  virtual ~GraphicsCapture() = default;
  // ApiInformation::IsApiContractPresent(contract, major).
  virtual std::expected<bool, OsError> is_api_contract_present(std::u16string_view contract,
                                                               std::uint16_t major) = 0;
  // ApiInformation::IsPropertyPresent(type, property).
  virtual std::expected<bool, OsError> is_property_present(std::u16string_view type,
                                                           std::u16string_view property) = 0;
  // GraphicsCaptureSession::IsSupported.
  virtual std::expected<bool, OsError> is_capture_supported() = 0;
  // GraphicsCaptureAccess::RequestAccessAsync(Borderless), not awaited: the system may ask the
  // user, whose answer only decides whether IsBorderRequired = false is honoured. The request is
  // held until the facility is destroyed.
  virtual std::expected<void, FailedCall> request_borderless_access() = 0;
  // Starts capturing `target` on a new thread of its own (multithreaded Windows Runtime
  // apartment, message loop): the item through IGraphicsCaptureItemInterop, a hardware Direct3D 11
  // device, a free-threaded frame pool of one B8G8R8A8 buffer of the item's size (recreated when a
  // frame's content size differs), a session with `settings` applied. Returns once the thread
  // reports capture running or failed, or fails when it has not within a few seconds. `on_frame`
  // runs on the frame pool's worker thread for every frame; when it fails the capture halts.
  virtual std::expected<std::unique_ptr<CaptureSession>, FailedCall> start(
      CaptureTarget target, const CaptureSessionSettings& settings, CaptureFrameHandler on_frame) = 0;
};

}  // namespace sh::os

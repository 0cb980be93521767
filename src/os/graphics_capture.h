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

// One frame as it arrives on the capture thread; valid during the frame callback only.
class ArrivedFrame {
 public:
  virtual ~ArrivedFrame() = default;
  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;
  virtual CapturePixelFormat pixel_format() const = 0;
  // Copies the frame's texture into a new staging texture of its size and format
  // (CopyResource) and maps it for reading and writing.
  virtual std::expected<MappedFrame, FailedCall> map() = 0;
};

// Called on the capture thread for every frame; an error stops the capture.
using CaptureFrameHandler = std::function<std::expected<void, std::string>(ArrivedFrame&)>;

// A running capture. Destroying it stops it: marks it halted, posts WM_QUIT to its thread
// (PostThreadMessageW, retried while the thread has no message queue yet) and joins the thread.
class CaptureSession {
 public:
  virtual ~CaptureSession() = default;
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
  // Starts capturing `target` on a new thread of its own (multithreaded Windows Runtime
  // apartment, dispatcher queue, message loop): the item through IGraphicsCaptureItemInterop, a
  // hardware Direct3D 11 device, a free-threaded frame pool of one B8G8R8A8 buffer of the item's
  // size (recreated when a frame's content size differs), a session with `settings` applied.
  // Returns once the thread reports capture running or failed. `on_frame` runs on the capture
  // thread for every frame; when it fails the capture halts.
  virtual std::expected<std::unique_ptr<CaptureSession>, FailedCall> start(
      CaptureTarget target, const CaptureSessionSettings& settings, CaptureFrameHandler on_frame) = 0;
};

}  // namespace sh::os

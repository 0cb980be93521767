#pragma once

#include "os/graphics_capture.h"

namespace sh::win32 {

// Windows Graphics Capture through the Windows Runtime. Each capture runs on a thread of its own
// (multithreaded Windows Runtime apartment, a message loop) with a free-threaded frame pool of one
// buffer; frames are handed to the callback on the pool's thread, which keeps them on the device. The Windows
// Runtime interfaces stay inside win32_graphics_capture.cpp.
class Win32GraphicsCapture final : public os::GraphicsCapture {
 public:
  std::expected<bool, OsError> is_api_contract_present(std::u16string_view contract,
                                                       std::uint16_t major) override;
  std::expected<bool, OsError> is_property_present(std::u16string_view type,
                                                   std::u16string_view property) override;
  std::expected<bool, OsError> is_capture_supported() override;
  std::expected<void, os::FailedCall> request_borderless_access() override;
  std::expected<std::unique_ptr<os::CaptureSession>, os::FailedCall> start(
      os::CaptureTarget target, const os::CaptureSessionSettings& settings,
      os::CaptureFrameHandler on_frame) override;
};

}  // namespace sh::win32

#include "os/platform.h"
#include "os/win32/win32_automation.h"
#include "os/win32/win32_clipboard.h"
#include "os/win32/win32_clock.h"
#include "os/win32/win32_displays.h"
#include "os/win32/win32_duplication.h"
#include "os/win32/win32_graphics_capture.h"
#include "os/win32/win32_input.h"
#include "os/win32/win32_process.h"
#include "os/win32/win32_process_identity.h"
#include "os/win32/win32_screen_copy.h"
#include "os/win32/win32_windowing.h"

namespace sh::win32 {
namespace {

class Win32Platform final : public os::PlatformInstance {
 public:
  os::Platform& platform() override { return platform_; }

 private:
  Win32Process process_;
  Win32Clock clock_;
  Win32Windowing windowing_;
  Win32Displays displays_;
  Win32ScreenCopy screen_copy_;
  Win32Duplication duplication_;
  Win32GraphicsCapture graphics_capture_;
  Win32Input input_;
  Win32Clipboard clipboard_;
  Win32Automation automation_;
  Win32ProcessIdentity identity_;
  os::Platform platform_{process_,          clock_, windowing_, displays_,   screen_copy_, duplication_,
                         graphics_capture_, input_, clipboard_, automation_, identity_};
};

}  // namespace
}  // namespace sh::win32

namespace sh::os {

std::expected<std::unique_ptr<PlatformInstance>, std::string> make_platform() {
  return std::make_unique<win32::Win32Platform>();
}

}  // namespace sh::os

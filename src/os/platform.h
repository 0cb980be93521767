#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "os/automation.h"
#include "os/clipboard.h"
#include "os/clock.h"
#include "os/displays.h"
#include "os/duplication.h"
#include "os/graphics_capture.h"
#include "os/input.h"
#include "os/process.h"
#include "os/process_identity.h"
#include "os/screen_copy.h"
#include "os/windowing.h"

namespace sh::os {

// One of each facility. The objects outlive every request and thread of the program.
struct Platform {
  Process& process;
  Clock& clock;
  Windowing& windowing;
  Displays& displays;
  ScreenCopy& screen_copy;
  Duplication& duplication;
  GraphicsCapture& graphics_capture;
  Input& input;
  Clipboard& clipboard;
  Automation& automation;
  ProcessIdentity& identity;
};

// Owns the facilities of the build's platform.
class PlatformInstance {
 public:
  virtual ~PlatformInstance() = default;
  virtual Platform& platform() = 0;
};

// Builds the platform of this build: the real Windows API, or the simulated desktop (which
// loads its scenario from the environment). An error text when it cannot be built.
std::expected<std::unique_ptr<PlatformInstance>, std::string> make_platform();

// Writes one line of UTF-8 text and a line feed to standard error: to a console as text (on
// Windows through WriteConsoleW, so the console shows it whatever its code page), to a file or
// pipe as UTF-8 bytes. Usable without a platform: it reports the failure to build one.
void write_error_line(std::string_view utf8_text);

}  // namespace sh::os

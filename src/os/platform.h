#pragma once

#include <expected>
#include <memory>
#include <string>

#include "os/automation.h"
#include "os/clipboard.h"
#include "os/clock.h"
#include "os/displays.h"
#include "os/duplication.h"
#include "os/graphics_capture.h"
#include "os/input.h"
#include "os/process.h"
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

}  // namespace sh::os

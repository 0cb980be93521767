#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "capture/desktop_frame.h"
#include "capture/image/bgra_frame.h"
#include "desktop/monitor_entry.h"
#include "os/sim/sim_platform.h"
#include "support/sim_fixture.h"

namespace sh::testing {

inline constexpr std::uint32_t kBackground = 0xFF204060;
inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kBlue = 0xFF0000FF;
inline constexpr std::uint32_t kGreen = 0xFF00FF00;
inline constexpr std::uint32_t kCursorWhite = 0xFFFFFFFF;

// A small simulated desktop to capture: monitor 1 (0,0)-(64,48) primary, monitor 2
// (64,0)-(97,33) of odd size; a red window over a blue one that holds a green child, and a hidden
// yellow window that must never show.
class CaptureTest : public ::testing::Test {
 protected:
  CaptureTest() {
    desktop().capture.background_color = kBackground;
    desktop().windows.monitors = {{.handle = 0x10001,
                                   .monitor = {0, 0, 64, 48},
                                   .work = {0, 0, 64, 40},
                                   .primary = true,
                                   .device = u"\\\\.\\DISPLAY1"},
                                  {.handle = 0x10002,
                                   .monitor = {64, 0, 97, 33},
                                   .work = {64, 0, 97, 33},
                                   .device = u"\\\\.\\DISPLAY2"}};
    desktop().windows.windows = {
        {.handle = 0x200, .rect = {30, 20, 50, 30}, .visible = false, .color = 0xFFFFFF00},
        {.handle = 0x201, .rect = {8, 8, 24, 20}, .color = kRed},
        {.handle = 0x202, .rect = {16, 12, 40, 40}, .color = kBlue},
        {.handle = 0x203, .parent = 0x202, .rect = {30, 30, 36, 36}, .color = kGreen}};
    desktop().input.cursor_showing = false;
  }

  sim::SimDesktop& desktop() { return sim_->desktop(); }
  sim::SimGdiState& gdi() { return desktop().capture.gdi; }
  sim::SimDuplicationState& duplication_state() { return desktop().capture.duplication; }
  os::Platform& platform() { return sim_->platform(); }

  // A window of this process whose title makes it one of the helper's own, on top of the others.
  void add_own_remote_desktop_window(Rect rect, std::u16string title = u"Helper - REMOTE desktop") {
    desktop().windows.windows.insert(desktop().windows.windows.begin(),
                                     sim::SimWindow{.handle = 0x300,
                                                    .title = std::move(title),
                                                    .rect = rect,
                                                    .process_id = static_cast<std::uint32_t>(::getpid()),
                                                    .color = kGreen});
  }

  MonitorEntry monitor_entry(std::size_t index) {
    const sim::SimMonitor& monitor = desktop().windows.monitors.at(index);
    return MonitorEntry{std::to_string(index + 1), std::nullopt, monitor.handle,
                        monitor.monitor,           monitor.work, monitor.primary};
  }

  std::unique_ptr<sim::SimPlatform> sim_ = make_sim_platform();
};

// A captured frame as a value of its own.
inline std::expected<BgraFrame, std::string> copied(const std::expected<SharedFrame, std::string>& frame) {
  if (!frame) return std::unexpected(frame.error());
  return **frame;
}
inline std::expected<BgraFrame, std::string> copied(const std::expected<DesktopFrame, std::string>& desktop) {
  if (!desktop) return std::unexpected(desktop.error());
  return *desktop->frame;
}

// The pixel at (x, y) of BGRA rows `width` pixels wide, as 0xAARRGGBB.
inline std::uint32_t pixel_at(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t x,
                              std::uint32_t y) {
  const std::size_t offset = (std::size_t{y} * width + x) * 4;
  return std::uint32_t{pixels[offset]} | std::uint32_t{pixels[offset + 1]} << 8 |
         std::uint32_t{pixels[offset + 2]} << 16 | std::uint32_t{pixels[offset + 3]} << 24;
}

}  // namespace sh::testing

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "os/platform.h"
#include "os/sim/sim_platform.h"
#include "support/sim_fixture.h"

namespace sh::testing {

// A simulated desktop that a test scripts through `state()` and queries through the facilities.
class DesktopTest : public ::testing::Test {
 protected:
  sim::SimWindowsState& state() { return sim_->desktop().windows; }
  os::Windowing& windowing() { return sim_->platform().windowing; }
  os::Displays& displays() { return sim_->platform().displays; }

  // A visible top-level window.
  void add_window(os::WindowHandle handle, std::u16string title, Rect rect = {0, 0, 100, 100},
                  std::uint32_t process_id = 7) {
    state().windows.push_back(
        sim::SimWindow{.handle = handle, .title = std::move(title), .rect = rect, .process_id = process_id});
  }

  std::unique_ptr<sim::SimPlatform> sim_ = make_sim_platform();
};

}  // namespace sh::testing

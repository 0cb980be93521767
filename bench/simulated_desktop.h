#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "os/platform.h"
#include "os/sim/sim_platform.h"

namespace sh::bench {

// What the benchmark desktop shows and how the helper reaches it.
enum class DesktopMotion {
  // The picture, unchanged, captured by desktop duplication: after its first frame the duplication
  // has nothing new and times out, as it does on a desktop where nothing changes (the simulated
  // time-out does not wait).
  still,
  // The picture with a band that moves at every acquisition of a duplicated frame, so every
  // capture differs from the one before.
  moving,
  // The same moving picture, but the monitors cannot be listed, so a desktop capture copies the
  // virtual screen by GDI (a band move at every BitBlt) and scales it with the triangle filter.
  moving_gdi,
  // The picture, unchanged, but every acquisition brings it as a new frame, so every capture
  // reads and hashes it.
  repainted,
  // Every acquisition brings a frame whose every pixel differs from the frame before: the
  // picture and its negative in turn.
  changing,
};

// The motion's name ("still", "moving", "moving_gdi", "repainted", "changing"); none for any other
// text.
std::optional<DesktopMotion> desktop_motion(std::string_view name);
std::string_view desktop_motion_name(DesktopMotion motion);

// The simulated platform on real time with one width x height monitor showing
// `desktop_like_bgra`, set up for `motion`. Sets the process's environment so that monitor
// captures try duplication first.
class SimulatedDesktop {
 public:
  SimulatedDesktop(std::uint32_t width, std::uint32_t height, DesktopMotion motion);
  ~SimulatedDesktop();
  SimulatedDesktop(const SimulatedDesktop&) = delete;
  SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

  // The facilities the helper is given: the simulated ones, the capturing ones wrapped so that
  // the picture moves.
  os::Platform& platform() { return *platform_; }

 private:
  struct Motion;
  sim::SimPlatform simulated_;
  std::unique_ptr<Motion> motion_;
  std::unique_ptr<os::Platform> platform_;
};

}  // namespace sh::bench

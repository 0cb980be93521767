#include "simulated_desktop.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "desktop_image.h"
#include "moving_band.h"

namespace sh::bench {
// Named, not anonymous: SimulatedDesktop's members are of these types.
namespace moving_desktop {

// How the picture changes before an acquisition: `frame` is the frame the simulated duplication
// hands out while its script is empty, with what it reports changed.
using PictureChange = std::function<void(sim::SimAcquireOutcome& frame)>;

// A duplication whose every acquisition first changes the simulated desktop's picture.
class ChangingOutputDuplication final : public os::OutputDuplication {
 public:
  ChangingOutputDuplication(std::unique_ptr<os::OutputDuplication> inner, sim::SimDesktop& desktop,
                            const PictureChange& change)
      : inner_(std::move(inner)), desktop_(desktop), change_(change) {}

  os::AcquireResult acquire_next_frame(std::uint32_t timeout_ms) override {
    {
      std::lock_guard lock(desktop_.mutex);
      change_(desktop_.capture.duplication.idle_outcome);
    }
    return inner_->acquire_next_frame(timeout_ms);
  }
  std::expected<os::MappedFrame, os::FailedCall> map_frame() override { return inner_->map_frame(); }
  std::expected<os::FrameUpdates, os::FailedCall> frame_updates() override { return inner_->frame_updates(); }
  os::OutputRotation rotation() const override { return inner_->rotation(); }

 private:
  std::unique_ptr<os::OutputDuplication> inner_;
  sim::SimDesktop& desktop_;
  const PictureChange& change_;
};

class ChangingDuplication final : public os::Duplication {
 public:
  ChangingDuplication(os::Duplication& inner, sim::SimDesktop& desktop, PictureChange change)
      : inner_(inner), desktop_(desktop), change_(std::move(change)) {}

  std::expected<std::unique_ptr<os::OutputDuplication>, os::FailedCall> open(
      os::MonitorHandle monitor) override {
    auto opened = inner_.open(monitor);
    if (!opened) return std::unexpected(std::move(opened.error()));
    return std::make_unique<ChangingOutputDuplication>(std::move(*opened), desktop_, change_);
  }

 private:
  os::Duplication& inner_;
  sim::SimDesktop& desktop_;
  const PictureChange change_;
};

// GDI whose every BitBlt copies the moving picture into the bitmap it filled: the DIB section
// selected into the memory DC, as the simulated desktop keeps it.
class MovingScreenCopy final : public os::ScreenCopy {
 public:
  MovingScreenCopy(os::ScreenCopy& inner, sim::SimDesktop& desktop, const MovingBand& band,
                   std::atomic<std::uint64_t>& frames)
      : inner_(inner), desktop_(desktop), band_(band), frames_(frames) {}

  os::GdiHandle get_screen_dc() override { return inner_.get_screen_dc(); }
  void release_screen_dc(os::GdiHandle dc) override { inner_.release_screen_dc(dc); }
  os::GdiHandle create_compatible_dc(os::GdiHandle dc) override { return inner_.create_compatible_dc(dc); }
  void delete_dc(os::GdiHandle dc) override { inner_.delete_dc(dc); }
  os::DibSection create_dib_section(os::GdiHandle dc, std::int32_t width, std::int32_t height) override {
    return inner_.create_dib_section(dc, width, height);
  }
  os::GdiHandle select_object(os::GdiHandle dc, os::GdiHandle object) override {
    return inner_.select_object(dc, object);
  }
  void delete_object(os::GdiHandle object) override { inner_.delete_object(object); }
  // The copy succeeds only with a DIB section selected into `memory_dc`.
  bool bit_blt(os::GdiHandle memory_dc, std::int32_t width, std::int32_t height, os::GdiHandle screen_dc,
               std::int32_t x, std::int32_t y) override {
    if (!inner_.bit_blt(memory_dc, width, height, screen_dc, x, y)) return false;
    std::lock_guard lock(desktop_.mutex);
    auto& objects = desktop_.capture.gdi.objects;
    sim::SimGdiObject& target = objects.at(objects.at(memory_dc).selected);
    band_.copy(target.pixels.data(), std::size_t(target.width) * 4,
               {x, y, std::min(width, target.width), std::min(height, target.height)}, ++frames_);
    return true;
  }
  std::optional<os::CursorInfo> cursor_info() override { return inner_.cursor_info(); }
  std::optional<os::IconInfo> icon_info(os::GdiHandle cursor) override { return inner_.icon_info(cursor); }
  bool draw_icon(os::GdiHandle dc, std::int32_t x, std::int32_t y, os::GdiHandle cursor) override {
    return inner_.draw_icon(dc, x, y, cursor);
  }

 private:
  os::ScreenCopy& inner_;
  sim::SimDesktop& desktop_;
  const MovingBand& band_;
  std::atomic<std::uint64_t>& frames_;
};

}  // namespace moving_desktop
namespace {

std::unique_ptr<sim::SimDesktop> desktop_of(std::uint32_t width, std::uint32_t height, DesktopMotion motion) {
  auto desktop = std::make_unique<sim::SimDesktop>();
  const auto right = static_cast<std::int32_t>(width);
  const auto bottom = static_cast<std::int32_t>(height);
  desktop->windows.monitors.push_back(
      sim::SimMonitor{65537, {0, 0, right, bottom}, {0, 0, right, bottom - 40}, true, u"\\\\.\\DISPLAY1"});
  sim::SimDuplicationState& duplication = desktop->capture.duplication;
  if (motion == DesktopMotion::moving_gdi) {
    desktop->windows.enumerate_monitors_fails = true;
  } else if (motion == DesktopMotion::still) {
    duplication.script.push_back({.pixels = desktop_like_bgra(width, height)});
    duplication.idle_outcome = {.kind = os::AcquireOutcome::timeout};
  } else {
    duplication.idle_outcome.pixels = desktop_like_bgra(width, height);
  }
  return desktop;
}

}  // namespace

std::optional<DesktopMotion> desktop_motion(std::string_view name) {
  for (const DesktopMotion motion : {DesktopMotion::still, DesktopMotion::moving, DesktopMotion::moving_gdi,
                                     DesktopMotion::repainted, DesktopMotion::changing}) {
    if (desktop_motion_name(motion) == name) return motion;
  }
  return std::nullopt;
}

std::string_view desktop_motion_name(DesktopMotion motion) {
  switch (motion) {
    case DesktopMotion::still:
      return "still";
    case DesktopMotion::moving:
      return "moving";
    case DesktopMotion::moving_gdi:
      return "moving_gdi";
    case DesktopMotion::repainted:
      return "repainted";
    case DesktopMotion::changing:
      return "changing";
  }
  return "";
}

namespace {

// The picture the desktop shows: the duplication's, when it was given one, else drawn anew.
std::vector<std::uint8_t> picture_of(sim::SimPlatform& simulated, std::uint32_t width, std::uint32_t height) {
  const std::vector<std::uint8_t>& duplicated = simulated.desktop().capture.duplication.idle_outcome.pixels;
  return duplicated.empty() ? desktop_like_bgra(width, height) : duplicated;
}

}  // namespace

// The negative of a BGRA picture, its alpha kept.
std::vector<std::uint8_t> negative_of(std::vector<std::uint8_t> picture) {
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (i % 4 != 3) picture[i] = static_cast<std::uint8_t>(~picture[i]);
  }
  return picture;
}

struct SimulatedDesktop::Motion {
  Motion(sim::SimPlatform& simulated, std::uint32_t width, std::uint32_t height, DesktopMotion motion)
      : band(picture_of(simulated, width, height), width, height),
        negative(motion == DesktopMotion::changing ? negative_of(band.picture())
                                                   : std::vector<std::uint8_t>{}),
        duplication(simulated.platform().duplication, simulated.desktop(), change_of(motion, width)),
        screen_copy(simulated.platform().screen_copy, simulated.desktop(), band, frames) {}

  // Every pixel changing reports no rectangles; the band reports the rows it moved from and to as
  // dirty, as a duplication does.
  moving_desktop::PictureChange change_of(DesktopMotion motion, std::uint32_t width) {
    if (motion == DesktopMotion::changing)
      return [this](sim::SimAcquireOutcome& frame) { frame.pixels.swap(negative); };
    return [this, width](sim::SimAcquireOutcome& frame) {
      const std::uint64_t next = ++frames;
      band.move(frame.pixels.data(), next);
      frame.updates.dirty.clear();
      for (const RowRange& rows : band.moved_rows(next)) {
        frame.updates.dirty.push_back({0, static_cast<std::int32_t>(rows.first),
                                       static_cast<std::int32_t>(width),
                                       static_cast<std::int32_t>(rows.end)});
      }
    };
  }

  MovingBand band;
  std::vector<std::uint8_t> negative;  // the picture not shown now, while the desktop is changing
  std::atomic<std::uint64_t> frames = 0;
  moving_desktop::ChangingDuplication duplication;
  moving_desktop::MovingScreenCopy screen_copy;
};

SimulatedDesktop::SimulatedDesktop(std::uint32_t width, std::uint32_t height, DesktopMotion motion)
    : simulated_(desktop_of(width, height, motion), sim::SimClock::Mode::real_time) {
  // Duplication first: its simulated frames carry the picture (the simulated Windows Graphics
  // Capture only delivers scripted frames).
  ::setenv("MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND", "dxgi", 1);
  os::Platform& sim = simulated_.platform();
  if (motion == DesktopMotion::still || motion == DesktopMotion::repainted) {
    platform_ = std::make_unique<os::Platform>(sim);
    return;
  }
  motion_ = std::make_unique<Motion>(simulated_, width, height, motion);
  platform_ = std::make_unique<os::Platform>(os::Platform{
      sim.process, sim.clock, sim.windowing, sim.displays, motion_->screen_copy, motion_->duplication,
      sim.graphics_capture, sim.input, sim.clipboard, sim.automation, sim.identity});
}

SimulatedDesktop::~SimulatedDesktop() = default;

}  // namespace sh::bench

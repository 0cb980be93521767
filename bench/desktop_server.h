#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "simulated_desktop.h"

namespace sh::bench {

// Serves the session helper's routes (the product's server routine) over the simulated desktop
// of one width x height monitor showing `desktop_like_bgra` as `motion` says. Writes the status
// file at `status_path` once it listens; returns only when serving fails.
int serve_simulated_desktop(std::uint32_t width, std::uint32_t height, DesktopMotion motion,
                            const std::filesystem::path& status_path);

// A server process started by `start`, ended when the value goes away.
class DesktopServerProcess {
 public:
  // Starts `program --serve-desktop WIDTH HEIGHT MOTION STATUS` and waits until it listens.
  static DesktopServerProcess start(const std::string& program, std::uint32_t width, std::uint32_t height,
                                    DesktopMotion motion = DesktopMotion::still);
  DesktopServerProcess(DesktopServerProcess&& other) noexcept;
  DesktopServerProcess& operator=(DesktopServerProcess&&) = delete;
  ~DesktopServerProcess();

  pid_t pid() const { return pid_; }
  std::uint16_t port() const { return port_; }

 private:
  DesktopServerProcess(pid_t pid, std::uint16_t port, std::filesystem::path directory)
      : pid_(pid), port_(port), directory_(std::move(directory)) {}

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::filesystem::path directory_;
};

// Resident memory of a process from /proc: now, and the most since the last `reset_peak`.
struct ResidentMemory {
  std::uint64_t now_bytes = 0;
  std::uint64_t peak_bytes = 0;
};
ResidentMemory resident_memory(pid_t pid);
// Sets the process's peak back to its present resident memory.
void reset_peak(pid_t pid);

}  // namespace sh::bench

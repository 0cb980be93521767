#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "os/types.h"

namespace sh::os {

struct AcquiredFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

enum class AcquireOutcome { frame, timeout, access_lost, error };

struct AcquireResult {
  AcquireOutcome outcome = AcquireOutcome::error;
  AcquiredFrame frame;  // when outcome is frame
  OsError error;        // when outcome is error
};

// CPU-readable pixels of the acquired frame; valid until the next acquire or the duplication ends.
struct MappedFrame {
  const std::uint8_t* data = nullptr;
  std::uint32_t row_pitch = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One open desktop duplication of one monitor.
class OutputDuplication {
 public:
  virtual ~OutputDuplication() = default;
  // Releases a frame still held, then waits up to `timeout_ms` for the next one.
  virtual AcquireResult acquire_next_frame(std::uint32_t timeout_ms) = 0;
  // Copies the acquired frame into a staging texture and maps it for reading.
  virtual std::expected<MappedFrame, OsError> map_frame() = 0;
};

// Direct3D 11 / DXGI desktop duplication.
class Duplication {
 public:
  virtual ~Duplication() = default;
  // Creates the device, finds the output of the monitor, switches the process to
  // per-monitor-aware-v2 DPI awareness and duplicates the output in BGRA.
  virtual std::expected<std::unique_ptr<OutputDuplication>, OsError> open(MonitorHandle monitor) = 0;
};

}  // namespace sh::os

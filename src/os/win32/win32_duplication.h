#pragma once

#include "os/duplication.h"

namespace sh::win32 {

// DXGI desktop duplication on a Direct3D 11 device of the adapter that drives the output. COM objects are
// held by owning pointers; a frame still held or mapped is given back when the duplication ends.
class Win32Duplication final : public os::Duplication {
 public:
  std::expected<std::unique_ptr<os::OutputDuplication>, os::FailedCall> open(
      os::MonitorHandle monitor) override;
};

}  // namespace sh::win32

#pragma once

#include "os/duplication.h"

namespace sh::win32 {

class Win32Duplication final : public os::Duplication {
 public:
  std::expected<std::unique_ptr<os::OutputDuplication>, os::OsError> open(os::MonitorHandle monitor) override;
};

}  // namespace sh::win32

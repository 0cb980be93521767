#include "os/sim/sim_duplication.h"

namespace sh::sim {

std::expected<std::unique_ptr<os::OutputDuplication>, os::OsError> SimDuplication::open(os::MonitorHandle) {
  return {};
}

}  // namespace sh::sim

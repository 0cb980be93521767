#pragma once

#include "helper/state/helper_state.h"
#include "helper/status_file.h"
#include "http/router.h"
#include "os/platform.h"

namespace sh {

// Registers every route of the helper, in the order of the route table. The handlers keep
// references to `platform` and `state`, which must outlive the router.
void register_routes(Router& router, os::Platform& platform, HelperState& state, const StatusInfo& status);

}  // namespace sh

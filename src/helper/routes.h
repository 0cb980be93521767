#pragma once

#include "helper/status_file.h"
#include "http/router.h"
#include "os/platform.h"

namespace sh {

// Registers every route of the helper, in the order of the route table.
void register_routes(Router& router, os::Platform& platform, const StatusInfo& status);

}  // namespace sh

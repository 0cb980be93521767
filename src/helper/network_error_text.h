#pragma once

#include <string>

#include "common/os_error.h"
#include "os/process.h"

namespace sh {

// The io_error_text of a failed socket or runtime operation, worded with the system's message
// for its code.
std::string network_error_text(os::Process& process, const OsError& error);

}  // namespace sh

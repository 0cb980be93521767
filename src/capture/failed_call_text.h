#pragma once

#include <string>

#include "os/types.h"

namespace sh {

// A failed platform step as error texts quote it: "{call}: {os_error_text}", or the
// os_error_text alone when no single call is to blame.
std::string failed_call_text(const os::FailedCall& failure);

}  // namespace sh

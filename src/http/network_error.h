#pragma once

#include "common/os_error.h"

namespace boost::system {
class error_code;
}

namespace sh {

// A failed socket or runtime operation: a system failure as its code with an empty message (the
// caller words it with the system's message for the code), any other failure as its own
// message with code 0.
OsError network_error(const boost::system::error_code& error);

}  // namespace sh

#pragma once

#include <boost/system/error_code.hpp>
#include <string>

#include "os/process.h"

namespace sh {

// The text of a failed socket or runtime operation: a system error as io_error_text writes it,
// with the system's own message for its code; any other error as the library describes it.
std::string asio_error_text(os::Process& process, const boost::system::error_code& error);

}  // namespace sh

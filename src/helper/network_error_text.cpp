#include "helper/network_error_text.h"

#include "common/error_text.h"

namespace sh {

std::string network_error_text(os::Process& process, const OsError& error) {
  if (error.code == 0) return error.message;
  return io_error_text(OsError{error.code, false, process.system_message(error.code)});
}

}  // namespace sh

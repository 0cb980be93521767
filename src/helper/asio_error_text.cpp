#include "helper/asio_error_text.h"

#include "common/error_text.h"

namespace sh {

std::string asio_error_text(os::Process& process, const boost::system::error_code& error) {
  if (error.category() != boost::system::system_category()) return error.message();
  const auto code = static_cast<std::uint32_t>(error.value());
  return io_error_text(os::OsError{code, false, process.system_message(code)});
}

}  // namespace sh

#include "http/network_error.h"

#include <boost/system/error_code.hpp>

namespace sh {

OsError network_error(const boost::system::error_code& error) {
  if (error.category() != boost::system::system_category()) return OsError{0, false, error.message()};
  return OsError{static_cast<std::uint32_t>(error.value()), false, {}};
}

}  // namespace sh

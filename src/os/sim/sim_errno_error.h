#pragma once

#include <cstdint>
#include <cstring>

#include "common/os_error.h"

namespace sh::sim {

// A failed Linux call as the seam reports it: the errno value and its message.
inline OsError errno_error(int code) {
  return OsError{static_cast<std::uint32_t>(code), false, std::strerror(code)};
}

}  // namespace sh::sim

#pragma once

#include <windows.h>

#include <expected>
#include <string>

#include "common/os_error.h"
#include "os/win32/win32_owned.h"

namespace sh::win32 {

// The text form of a security identifier ("S-1-5-18").
std::expected<std::string, OsError> sid_text(PSID sid);

}  // namespace sh::win32

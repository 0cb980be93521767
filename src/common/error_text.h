#pragma once

#include <cstdint>
#include <string>

#include "common/os_error.h"

namespace sh {

// The text of a failed file, socket, thread or runtime operation: the system's message without
// trailing line breaks, then " (os error N)". An error without a system code is its message alone.
std::string io_error_text(const OsError& error);

// The text of a failed Windows API or COM call: the system's message without trailing white
// space, a blank and the HRESULT as "(0x%08X)"; the code alone as "0x%08X" when there is no
// message. A Win32 code is converted with HRESULT_FROM_WIN32 first.
std::string os_error_text(const OsError& error);

std::uint32_t hresult_from_win32(std::uint32_t code);

}  // namespace sh

#pragma once

#include <windows.h>

#include <expected>
#include <string>
#include <vector>

#include "common/os_error.h"
#include "os/file_access.h"
#include "os/win32/win32_owned.h"

namespace sh::win32 {

// A security descriptor whose access list is `access` alone, protected from what the folder
// above passes on; each grant is passed on to the files and folders within when `container`.
std::expected<LocalMemory<void>, OsError> protected_security_descriptor(
    const std::vector<os::AccessGrant>& access, bool container);

// The text form of a security identifier ("S-1-5-18").
std::expected<std::string, OsError> sid_text(PSID sid);

}  // namespace sh::win32

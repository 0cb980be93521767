#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/process.h"

namespace sh {

// Whether some argument (the program path included) is "--session-helper" in any ASCII case.
bool has_session_helper_switch(const std::vector<std::u16string>& arguments);
// The argument after the first one that is exactly "--status-file", if any.
std::optional<std::u16string> requested_status_path(const std::vector<std::u16string>& arguments);

// Joins path parts with the platform's separator: none when the left part is empty or already
// ends in a separator.
std::u16string join_path(std::u16string left, std::u16string_view right);
std::filesystem::path path_from_utf16(std::u16string_view units);

// Works out the default status path below PROGRAMDATA (or the temporary directory) and creates
// its runtime folder.
std::expected<std::filesystem::path, std::string> prepare_default_status_path(os::Process& process);

}  // namespace sh

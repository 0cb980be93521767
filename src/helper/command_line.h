#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/status_folder.h"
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

// The default status place below PROGRAMDATA (or the temporary directory), whose folders
// `Mirovale` and its `runtime` are checked ones; nothing is made yet.
std::expected<StatusPlace, std::string> default_status_place(os::Process& process, std::string helper_user);

}  // namespace sh

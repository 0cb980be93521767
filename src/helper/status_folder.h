#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_access.h"
#include "os/process.h"

namespace sh {

// Where the status file goes and how its folders are kept.
struct StatusPlace {
  std::filesystem::path path;
  // The folders below the data root down to the file's own, outermost first: each is made with
  // the status access list and checked before every write. Empty for a path given on the command
  // line, the caller's choice, whose folder is only made when missing.
  std::vector<std::filesystem::path> checked_folders;
  // The helper's user, which the status access list names.
  std::string helper_user;
};

// The access list of the status folders that the helper makes and of the status file: its own
// user, LocalSystem and Administrators may do everything; Users may read (the port is no
// secret: changing the file is what must be kept from others).
std::vector<os::AccessGrant> status_access_list(std::string_view helper_user);

// What makes a folder unfit to hold the status file, in words; none when it is fit. A fit folder
// is no junction or link, is owned by the helper's user, LocalSystem, Administrators or
// TrustedInstaller, and lets no one else add, remove or change what it holds or change its
// rights.
std::optional<std::string> folder_fault(const os::FolderSecurity& folder, std::string_view helper_user);

struct StatusFolderFailure {
  // A folder is unfit (or cannot be checked), rather than impossible to make.
  bool unfit = false;
  std::string text;
};

// Readies the status file's folders before a write. A checked folder is made when missing, then
// checked, outermost first, so nothing is made below an unfit one; the failure names the folder
// and what is wrong with it. A folder of the helper's own user that only lets others in is given
// the status access list instead: earlier helpers made their folders with the rights of the
// folder above (ProgramData lets Users add files and folders). The data root, or the folder of a
// path given on the command line, is made when missing, with the rights of the folder above.
std::expected<void, StatusFolderFailure> prepare_status_folders(os::Process& process,
                                                                const StatusPlace& place);

}  // namespace sh

#include "helper/status_folder.h"

#include <algorithm>
#include <array>

#include "common/error_text.h"
#include "common/text.h"
#include "os/process_identity.h"

namespace sh {
namespace {

// Rights that change a folder, what it holds or who controls it.
constexpr std::uint32_t kChangeRights = os::kFileWriteData | os::kFileAppendData | os::kFileWriteEa |
                                        os::kFileDeleteChild | os::kFileWriteAttributes | os::kDelete |
                                        os::kWriteDac | os::kWriteOwner | os::kGenericWrite | os::kGenericAll;

// Those whom the system trusts with everything anyway.
constexpr std::array<std::string_view, 3> kTrustedOwners = {os::kLocalSystem, os::kAdministrators,
                                                            os::kTrustedInstaller};

bool is_trusted(std::string_view user, std::string_view helper_user) {
  return user == helper_user || std::ranges::find(kTrustedOwners, user) != kTrustedOwners.end();
}

std::unexpected<StatusFolderFailure> cannot_make(const OsError& error) {
  return std::unexpected(StatusFolderFailure{false, io_error_text(error)});
}

std::unexpected<StatusFolderFailure> unfit(const std::filesystem::path& folder, std::string_view what) {
  return std::unexpected(StatusFolderFailure{true, "The status folder " +
                                                       utf16_to_utf8_lossy(folder.u16string()) +
                                                       " is not safe to write into: " + std::string(what)});
}

std::expected<void, OsError> make_missing_parents(os::Process& process, const std::filesystem::path& path) {
  if (!path.has_parent_path()) return {};
  return process.create_directories(path.parent_path());
}

std::expected<void, StatusFolderFailure> check_folder(os::Process& process,
                                                      const std::filesystem::path& folder,
                                                      std::string_view helper_user) {
  auto security = process.folder_security(folder);
  if (!security) return unfit(folder, io_error_text(security.error()));
  auto fault = folder_fault(*security, helper_user);
  if (!fault) return {};
  if (security->reparse_point || security->owner != helper_user) return unfit(folder, *fault);
  if (auto set = process.set_folder_access(folder, status_access_list(helper_user)); !set) {
    return unfit(folder, *fault + ", and its rights cannot be set: " + io_error_text(set.error()));
  }
  security = process.folder_security(folder);
  if (!security) return unfit(folder, io_error_text(security.error()));
  if ((fault = folder_fault(*security, helper_user))) return unfit(folder, *fault);
  return {};
}

}  // namespace

std::vector<os::AccessGrant> status_access_list(std::string_view helper_user) {
  return {{std::string(os::kLocalSystem), os::kFileAllAccess},
          {std::string(os::kAdministrators), os::kFileAllAccess},
          {std::string(helper_user), os::kFileAllAccess},
          {std::string(os::kUsers), os::kFileReadAndExecute}};
}

std::optional<std::string> folder_fault(const os::FolderSecurity& folder, std::string_view helper_user) {
  if (folder.reparse_point) return "it is a junction or a link";
  if (!is_trusted(folder.owner, helper_user)) return "it is owned by " + folder.owner;
  for (const os::AccessGrant& entry : folder.allowed) {
    // What a creator is given reaches only what that creator makes inside, which needs a
    // right to write here that the other entries would show.
    if (is_trusted(entry.user, helper_user) || entry.user == os::kCreatorOwner) continue;
    if ((entry.rights & kChangeRights) != 0) return entry.user + " may change it";
  }
  return std::nullopt;
}

std::expected<void, StatusFolderFailure> prepare_status_folders(os::Process& process,
                                                                const StatusPlace& place) {
  if (place.checked_folders.empty()) {
    if (auto made = make_missing_parents(process, place.path); !made) return cannot_make(made.error());
    return {};
  }
  if (auto made = make_missing_parents(process, place.checked_folders.front()); !made) {
    return cannot_make(made.error());
  }
  const auto access = status_access_list(place.helper_user);
  for (const std::filesystem::path& folder : place.checked_folders) {
    if (auto made = process.create_directory(folder, access); !made) return cannot_make(made.error());
    if (auto fit = check_folder(process, folder, place.helper_user); !fit) return fit;
  }
  return {};
}

}  // namespace sh

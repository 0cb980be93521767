// The Win32 process facility's folder access lists.
#include <windows.h>

#include <aclapi.h>

#include "os/process_identity.h"
#include "os/win32/win32_process.h"
#include "os/win32/win32_security.h"

namespace sh::win32 {
namespace {

// The folder itself, never what a junction or link at its path leads to.
std::expected<OwnedHandle, OsError> open_folder(const std::filesystem::path& path, DWORD access) {
  OwnedHandle folder = owned_file(
      CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder) return std::unexpected(last_error(GetLastError()));
  return folder;
}

// The allow entries of an access list; a null list allows everyone everything.
std::expected<std::vector<os::AccessGrant>, OsError> allow_entries(const ACL* list) {
  if (list == nullptr) return std::vector<os::AccessGrant>{{std::string(os::kEveryone), os::kGenericAll}};
  std::vector<os::AccessGrant> entries;
  for (DWORD index = 0; index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (GetAce(const_cast<ACL*>(list), index, &entry) == 0) {
      return std::unexpected(last_error(GetLastError()));
    }
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // A conditional (callback) allow entry has the same layout up to its identifier.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE) {
      continue;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    auto user = sid_text(&allowed->SidStart);
    if (!user) return std::unexpected(user.error());
    entries.push_back({std::move(*user), allowed->Mask});
  }
  return entries;
}

}  // namespace

std::expected<bool, OsError> Win32Process::create_directory(const std::filesystem::path& path,
                                                            const std::vector<os::AccessGrant>& access) {
  auto descriptor = protected_security_descriptor(access, true);
  if (!descriptor) return std::unexpected(descriptor.error());
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor->get(), FALSE};
  if (CreateDirectoryW(path.c_str(), &attributes) != 0) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS) return false;
  return std::unexpected(last_error(code));
}

std::expected<os::FolderSecurity, OsError> Win32Process::folder_security(const std::filesystem::path& path) {
  auto folder = open_folder(path, READ_CONTROL | FILE_READ_ATTRIBUTES);
  if (!folder) return std::unexpected(folder.error());
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(folder->get(), &information) == 0) {
    return std::unexpected(last_error(GetLastError()));
  }
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR allocated = nullptr;
  const DWORD read =
      GetSecurityInfo(folder->get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                      &owner, nullptr, &list, nullptr, &allocated);
  if (read != ERROR_SUCCESS) return std::unexpected(last_error(read));
  const LocalMemory<void> descriptor(allocated);
  auto owner_text = sid_text(owner);
  if (!owner_text) return std::unexpected(owner_text.error());
  auto allowed = allow_entries(list);
  if (!allowed) return std::unexpected(allowed.error());
  return os::FolderSecurity{(information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                            std::move(*owner_text), std::move(*allowed)};
}

std::expected<void, OsError> Win32Process::set_folder_access(const std::filesystem::path& path,
                                                             const std::vector<os::AccessGrant>& access) {
  auto descriptor = protected_security_descriptor(access, true);
  if (!descriptor) return std::unexpected(descriptor.error());
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  if (GetSecurityDescriptorDacl(descriptor->get(), &present, &list, &defaulted) == 0) {
    return std::unexpected(last_error(GetLastError()));
  }
  // READ_CONTROL too: SetSecurityInfo may read the present descriptor (Wine 8 does, even for a
  // protected list, and refuses without it).
  auto folder = open_folder(path, WRITE_DAC | READ_CONTROL | FILE_READ_ATTRIBUTES);
  if (!folder) return std::unexpected(folder.error());
  const DWORD set = SetSecurityInfo(folder->get(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, list, nullptr);
  if (set != ERROR_SUCCESS) return std::unexpected(last_error(set));
  return {};
}

}  // namespace sh::win32

// The Win32 process facility's whole-file replacement.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "os/win32/win32_process.h"
#include "os/win32/win32_security.h"

namespace sh::win32 {
namespace {

// FileRenameInfoEx, the member after FileDispositionInfoEx in FILE_INFO_BY_HANDLE_CLASS.
// MinGW-w64 10's minwinbase.h declares the two only when _WIN32_WINNT is at least 0x0A000002,
// a value that no build defines.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// A new file, never one that stands there already nor what a link there leads to. Readers that
// open the path once the file has replaced it may share it; DELETE lets it be renamed through
// the handle.
std::expected<OwnedHandle, OsError> create_new_file(const std::filesystem::path& path, void* descriptor) {
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
  OwnedHandle file = owned_file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                            FILE_SHARE_READ | FILE_SHARE_DELETE, &attributes, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return std::unexpected(last_error(GetLastError()));
  return file;
}

std::expected<void, OsError> write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) {
      return std::unexpected(last_error(GetLastError()));
    }
    bytes.remove_prefix(written);
  }
  return {};
}

// Renames the open file over `target` even while readers hold the file it replaces (Windows 10
// version 1607 and later; older systems and some file systems refuse the information class).
bool rename_replacing_posix(HANDLE file, const std::filesystem::path& target) {
  const std::wstring& name = target.native();
  const std::size_t name_bytes = name.size() * sizeof(wchar_t);
  std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + name_bytes + sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(rename->FileName, name.c_str(), name_bytes + sizeof(wchar_t));
  return SetFileInformationByHandle(file, kFileRenameInfoEx, rename, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

std::expected<void, OsError> Win32Process::replace_file(const std::filesystem::path& path,
                                                        const std::filesystem::path& temporary,
                                                        std::string_view bytes,
                                                        const std::vector<os::AccessGrant>& access) {
  auto descriptor = protected_security_descriptor(access, false);
  if (!descriptor) return std::unexpected(descriptor.error());
  auto file = create_new_file(temporary, descriptor->get());
  if (!file && (file.error().code == ERROR_FILE_EXISTS || file.error().code == ERROR_ALREADY_EXISTS) &&
      DeleteFileW(temporary.c_str()) != 0) {
    file = create_new_file(temporary, descriptor->get());
  }
  if (!file) return std::unexpected(file.error());
  auto written = write_all(file->get(), bytes);
  if (written && rename_replacing_posix(file->get(), path)) return {};
  file->reset();
  if (written && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return {};
  const OsError failure = written ? last_error(GetLastError()) : written.error();
  DeleteFileW(temporary.c_str());
  return std::unexpected(failure);
}

}  // namespace sh::win32

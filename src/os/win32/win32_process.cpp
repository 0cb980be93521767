#include "os/win32/win32_process.h"

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "common/text.h"
#include "os/win32/win32_owned.h"
#include "os/win32/win32_system_function.h"

namespace sh::win32 {
namespace {

std::u16string to_u16(const wchar_t* text, std::size_t length) {
  return std::u16string(text, text + length);
}

std::wstring to_wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

bool is_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// CreateDirectoryW for the folder and each missing parent, outermost first.
std::expected<void, OsError> create_folder_chain(const std::filesystem::path& path) {
  if (path.empty() || is_directory(path.native())) return {};
  const auto parent = path.parent_path();
  if (!parent.empty() && parent != path) {
    if (auto made = create_folder_chain(parent); !made) return made;
  }
  if (CreateDirectoryW(path.c_str(), nullptr) == 0) {
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS && is_directory(path.native())) return {};
    return std::unexpected(last_error(code));
  }
  return {};
}

}  // namespace

std::string format_system_message(std::uint32_t code) {
  wchar_t* allocated = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&allocated), 0, nullptr);
  const LocalMemory<wchar_t> buffer(allocated);
  if (length == 0 || buffer == nullptr) return {};
  return utf16_to_utf8_lossy(to_u16(buffer.get(), length));
}

OsError last_error(std::uint32_t code) {
  return OsError{code, false, format_system_message(code), code == 0};
}

os::FailedCall failed_call(std::string call, std::uint32_t result) {
  return {std::move(call), {result, true, format_system_message(result)}};
}

std::uint32_t Win32Process::process_id() {
  return GetCurrentProcessId();
}

std::expected<std::filesystem::path, OsError> Win32Process::temp_directory() {
  using GetTempPath2Function = DWORD WINAPI(DWORD, LPWSTR);
  auto* get_temp_path2 = system_function<GetTempPath2Function>(L"kernel32.dll", "GetTempPath2W");
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length =
      get_temp_path2 != nullptr ? get_temp_path2(MAX_PATH + 1, buffer) : GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH + 1) return std::unexpected(last_error(GetLastError()));
  return std::filesystem::path(std::wstring(buffer, length));
}

std::optional<std::u16string> Win32Process::executable_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return to_u16(buffer.data(), length);
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::u16string> Win32Process::environment_variable(std::u16string_view name) {
  const std::wstring wide_name = to_wide(name);
  SetLastError(ERROR_SUCCESS);
  const DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::u16string();
  }
  std::vector<wchar_t> buffer(needed);
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), buffer.data(), needed);
  if (length >= needed) return std::nullopt;
  std::u16string value = to_u16(buffer.data(), length);
  if (!utf16_to_utf8_strict(value)) return std::nullopt;
  return value;
}

std::string Win32Process::system_message(std::uint32_t code) {
  return format_system_message(code);
}

std::expected<void, OsError> Win32Process::create_directories(const std::filesystem::path& path) {
  return create_folder_chain(path.lexically_normal());
}

}  // namespace sh::win32

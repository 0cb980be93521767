#include "os/win32/win32_process_identity.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "os/win32/win32_process.h"
#include "os/win32/win32_security.h"
#include "os/win32/win32_tcp_table.h"

namespace sh::win32 {
namespace {

template <class T>
using Found = std::expected<std::optional<T>, os::FailedCall>;

os::FailedCall failed(std::string call, DWORD code) {
  return {std::move(call), last_error(code)};
}

// A handle for queries; none when the system denies access, as it does for other users'
// processes and for services.
Found<OwnedHandle> open_process(std::uint32_t process_id) {
  OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (process) return process;
  const DWORD code = GetLastError();
  if (code == ERROR_ACCESS_DENIED) return std::nullopt;
  return std::unexpected(failed("OpenProcess", code));
}

Found<std::string> token_user(HANDLE process) {
  HANDLE opened = nullptr;
  if (OpenProcessToken(process, TOKEN_QUERY, &opened) == 0) {
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) return std::nullopt;
    return std::unexpected(failed("OpenProcessToken", code));
  }
  const OwnedHandle token(opened);
  // TOKEN_USER and the identifier it points to, which the call places after it.
  alignas(TOKEN_USER) std::byte buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  if (GetTokenInformation(token.get(), TokenUser, buffer, sizeof(buffer), &size) == 0) {
    return std::unexpected(failed("GetTokenInformation", GetLastError()));
  }
  auto user = sid_text(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
  if (!user) return std::unexpected(os::FailedCall{"ConvertSidToStringSidW", user.error()});
  return std::move(*user);
}

// The running Win32 services, read in as many calls as the buffer needs.
std::expected<std::vector<os::RunningService>, os::FailedCall> active_services(SC_HANDLE manager) {
  std::vector<os::RunningService> services;
  std::vector<std::byte> buffer(64 * 1024);
  DWORD resume = 0;
  for (;;) {
    DWORD needed = 0;
    DWORD returned = 0;
    const BOOL complete = EnumServicesStatusExW(
        manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, reinterpret_cast<BYTE*>(buffer.data()),
        static_cast<DWORD>(buffer.size()), &needed, &returned, &resume, nullptr);
    const DWORD code = complete ? ERROR_SUCCESS : GetLastError();
    if (!complete && code != ERROR_MORE_DATA) return std::unexpected(failed("EnumServicesStatusExW", code));
    const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
    for (DWORD index = 0; index < returned; ++index) {
      const SERVICE_STATUS_PROCESS& status = entries[index].ServiceStatusProcess;
      services.push_back({status.dwProcessId, status.dwServiceType});
    }
    if (complete) return services;
    buffer.resize(std::max<std::size_t>(buffer.size(), needed));
  }
}

}  // namespace

std::expected<std::optional<os::TcpConnectionOwner>, OsError> Win32ProcessIdentity::tcp_connection_owner(
    const Ipv4Endpoint& local, const Ipv4Endpoint& remote) {
  const auto owner = tcp_connection_owner_pid(local, remote);
  if (!owner) return std::unexpected(owner.error());
  if (!*owner) return std::nullopt;
  return os::TcpConnectionOwner{**owner, std::nullopt};
}

std::expected<std::optional<std::uint64_t>, os::FailedCall> Win32ProcessIdentity::process_creation_time(
    std::uint32_t process_id) {
  auto process = open_process(process_id);
  if (!process) return std::unexpected(process.error());
  if (!*process) return std::nullopt;
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (GetProcessTimes((*process)->get(), &created, &exited, &kernel, &user) == 0) {
    return std::unexpected(failed("GetProcessTimes", GetLastError()));
  }
  return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

std::expected<std::optional<std::string>, os::FailedCall> Win32ProcessIdentity::process_user(
    std::uint32_t process_id) {
  auto process = open_process(process_id);
  if (!process) return std::unexpected(process.error());
  if (!*process) return std::nullopt;
  return token_user((*process)->get());
}

std::expected<std::string, os::FailedCall> Win32ProcessIdentity::current_process_user() {
  auto user = token_user(GetCurrentProcess());
  if (!user) return std::unexpected(user.error());
  if (!*user) return std::unexpected(failed("OpenProcessToken", ERROR_ACCESS_DENIED));
  return std::move(**user);
}

std::expected<std::uint32_t, os::FailedCall> Win32ProcessIdentity::parent_process_id() {
  const OwnedHandle snapshot = owned_file(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::unexpected(failed("CreateToolhelp32Snapshot", GetLastError()));
  const DWORD self = GetCurrentProcessId();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more != 0;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return std::unexpected(failed("Process32NextW", GetLastError()));
}

std::expected<std::vector<os::RunningService>, os::FailedCall> Win32ProcessIdentity::running_services() {
  const OwnedServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
  if (!manager) return std::unexpected(failed("OpenSCManagerW", GetLastError()));
  return active_services(manager.get());
}

}  // namespace sh::win32

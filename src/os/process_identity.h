#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tcp_connection.h"
#include "os/types.h"

namespace sh::os {

// Users are named by their security identifier in text form ("S-1-5-18"). The Linux build names
// user id N "S-1-22-1-N" and group id N "S-1-22-2-N".
inline constexpr std::string_view kLocalSystem = "S-1-5-18";
inline constexpr std::string_view kAdministrators = "S-1-5-32-544";
inline constexpr std::string_view kUsers = "S-1-5-32-545";
inline constexpr std::string_view kEveryone = "S-1-1-0";
inline constexpr std::string_view kCreatorOwner = "S-1-3-0";
inline constexpr std::string_view kTrustedInstaller =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// Who holds a TCP connection, as the system's connection table names it: Windows names the
// process, Linux only its user.
struct TcpConnectionOwner {
  std::optional<std::uint32_t> process_id;
  std::optional<std::string> user;
};

// The service type bits of a running service, as the service control manager reports them.
inline constexpr std::uint32_t kServiceWin32OwnProcess = 0x10;    // SERVICE_WIN32_OWN_PROCESS
inline constexpr std::uint32_t kServiceWin32ShareProcess = 0x20;  // SERVICE_WIN32_SHARE_PROCESS
inline constexpr std::uint32_t kServiceUserService = 0x40;        // SERVICE_USER_SERVICE

struct RunningService {
  std::uint32_t process_id = 0;
  std::uint32_t service_type = 0;
};

// Which process and user stand behind a local connection, and who the running process is.
// Thread-safe.
class ProcessIdentity {
 public:
  virtual ~ProcessIdentity() = default;

  // GetExtendedTcpTable (TCP_TABLE_OWNER_PID_CONNECTIONS): the owner of the row whose local end
  // is `local` and remote end `remote`; none when no row has both.
  virtual std::expected<std::optional<TcpConnectionOwner>, OsError> tcp_connection_owner(
      const Ipv4Endpoint& local, const Ipv4Endpoint& remote) = 0;
  // OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION) and GetProcessTimes: when the process was
  // created, in 100 ns units since 1601; none when the system denies access to the process.
  virtual std::expected<std::optional<std::uint64_t>, FailedCall> process_creation_time(
      std::uint32_t process_id) = 0;
  // OpenProcess, OpenProcessToken (TOKEN_QUERY) and GetTokenInformation (TokenUser): the user
  // the process runs as; none when the system denies access to the process or its token.
  virtual std::expected<std::optional<std::string>, FailedCall> process_user(std::uint32_t process_id) = 0;
  // The user of the running process's own token.
  virtual std::expected<std::string, FailedCall> current_process_user() = 0;
  // CreateToolhelp32Snapshot: the id of the process that started the running one.
  virtual std::expected<std::uint32_t, FailedCall> parent_process_id() = 0;
  // OpenSCManagerW and EnumServicesStatusExW (SC_ENUM_PROCESS_INFO): the Win32 services
  // running now, each with its process.
  virtual std::expected<std::vector<RunningService>, FailedCall> running_services() = 0;
};

}  // namespace sh::os

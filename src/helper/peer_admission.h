#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "common/tcp_connection.h"
#include "os/platform.h"

namespace sh {

// Turns the admission check off, read at each connection: for a controlling service that runs
// as another ordinary user. Any local process of any account may then connect.
inline constexpr std::u16string_view kAllowOtherUsersVariable = u"MIROVALE_REMOTE_ALLOW_OTHER_USERS";

// A process told apart from a later one that reuses its id.
struct ProcessMark {
  std::uint32_t process_id = 0;
  std::uint64_t created = 0;  // 100 ns units since 1601
  friend bool operator==(const ProcessMark&, const ProcessMark&) = default;
};

// The helper as peers are compared with it, read once at start-up.
struct HelperIdentity {
  std::string user;
  // The process that started the helper; none when its creation time cannot be read or its id
  // already names a process younger than the helper.
  std::optional<ProcessMark> parent;
};

// The user of the helper's own process; the error says that it cannot be read.
std::expected<std::string, std::string> read_helper_user(os::ProcessIdentity& identity);
// Reads the helper's user and its parent.
std::expected<HelperIdentity, std::string> read_helper_identity(os::Platform& platform);

// Whether the client of an accepted loopback connection may be served: the process behind its
// end of the connection runs as the helper's user, is the helper's parent, runs a service in a
// process of its own, or runs as LocalSystem; on Linux, where the connection table names only a
// user, that user is the helper's. Refused otherwise, with the reason in one line; a row
// missing from the connection table is looked for once more. Admits everyone while
// kAllowOtherUsersVariable is enabled.
std::expected<void, std::string> admit_peer(os::Platform& platform, const HelperIdentity& helper,
                                            const TcpConnectionEnds& ends);

}  // namespace sh

#include "helper/peer_admission.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "os/sim/sim_platform.h"
#include "support/scoped_environment.h"
#include "support/sim_fixture.h"

namespace sh::testing {
namespace {

constexpr std::string_view kHelperUser = "S-1-5-21-7-7-7-1001";
constexpr std::string_view kOtherUser = "S-1-5-21-7-7-7-1002";
constexpr std::uint32_t kClient = 4321;
// The simulated clock's system time: the moment the connection is accepted.
constexpr std::uint64_t kAccepted = sim::SimClock::kVirtualEpoch;
constexpr std::uint64_t kClientCreated = kAccepted - 5'000'000;
const TcpConnectionEnds kEnds{{0x7F000001, 50000}, {0x7F000001, 61000}};

os::FailedCall failed(std::string call, std::uint32_t code, std::string message) {
  return {std::move(call), OsError{code, false, std::move(message)}};
}

// The client's connection owned by process kClient of another user; the helper's parent is
// another process.
void script_other_users_client(sim::SimIdentityState& state) {
  state.connection_owners = std::map<std::uint16_t, os::TcpConnectionOwner>{
      {kEnds.remote.port, os::TcpConnectionOwner{kClient, std::nullopt}}};
  state.processes[kClient] = sim::SimProcessRecord{kClientCreated, std::string(kOtherUser)};
}

using Script = std::function<void(sim::SimIdentityState&, HelperIdentity&)>;

struct AdmissionCase {
  std::string name;
  Script script;
  std::optional<std::string> refusal;  // none: admitted
};

class PeerAdmission : public ::testing::Test {
 protected:
  std::expected<void, std::string> admit(const Script& script) {
    auto platform = make_sim_platform();
    sim::SimIdentityState& state = platform->desktop().identity;
    script_other_users_client(state);
    HelperIdentity helper{std::string(kHelperUser), ProcessMark{11, kClientCreated - 1}};
    script(state, helper);
    auto admitted = admit_peer(platform->platform(), helper, kEnds);
    table_reads_ = state.table_reads;
    return admitted;
  }

  ScopedEnvironment no_opt_out_{"MIROVALE_REMOTE_ALLOW_OTHER_USERS", std::nullopt};
  std::uint32_t table_reads_ = 0;
};

void client_user(sim::SimIdentityState& state,
                 std::expected<std::optional<std::string>, os::FailedCall> user) {
  state.processes[kClient].user = std::move(user);
}

void services(sim::SimIdentityState& state, std::vector<os::RunningService> running) {
  state.services = std::move(running);
}

TEST_F(PeerAdmission, AdmitsTheHelpersUserItsParentOwnProcessServicesAndLocalSystemOnly) {
  const std::optional<std::string> denied;
  const AdmissionCase cases[] = {
      {"the helper's user", [](auto& s, auto&) { client_user(s, std::string(kHelperUser)); }, {}},
      {"LocalSystem", [](auto& s, auto&) { client_user(s, std::string("S-1-5-18")); }, {}},
      {"another user", [](auto&, auto&) {},
       "Not allowed to connect: process 4321 runs as another user, S-1-5-21-7-7-7-1002"},
      {"the parent, of another user",
       [](auto&, auto& h) {
         h.parent = ProcessMark{kClient, kClientCreated};
       },
       {}},
      {"a younger process with the parent's id",
       [](auto&, auto& h) {
         h.parent = ProcessMark{kClient, kClientCreated - 1};
       },
       "Not allowed to connect: process 4321 runs as another user, S-1-5-21-7-7-7-1002"},
      {"a service in a process of its own, its token unreadable",
       [&](auto& s, auto&) {
         client_user(s, denied);
         services(s, {{99, os::kServiceWin32ShareProcess}, {kClient, os::kServiceWin32OwnProcess}});
       },
       {}},
      {"a service in a process of its own, the process unreadable",
       [&](auto& s, auto&) {
         s.processes[kClient] = {std::optional<std::uint64_t>(), denied};
         services(s, {{kClient, os::kServiceWin32OwnProcess}});
       },
       {}},
      {"services sharing a svchost process",
       [&](auto& s, auto&) {
         client_user(s, denied);
         services(s, {{kClient, os::kServiceWin32ShareProcess}, {kClient, os::kServiceWin32ShareProcess}});
       },
       "Not allowed to connect: process 4321 may not be read and runs no service of its own"},
      {"an own-process service beside a shared one",
       [&](auto& s, auto&) {
         services(s, {{kClient, os::kServiceWin32OwnProcess}, {kClient, os::kServiceWin32ShareProcess}});
       },
       "Not allowed to connect: process 4321 runs as another user, S-1-5-21-7-7-7-1002"},
      {"a per-user service",
       [&](auto& s, auto&) {
         services(s, {{kClient, os::kServiceUserService | os::kServiceWin32OwnProcess}});
       },
       "Not allowed to connect: process 4321 runs as another user, S-1-5-21-7-7-7-1002"},
      {"its token unreadable, a service elsewhere",
       [&](auto& s, auto&) {
         client_user(s, denied);
         services(s, {{kClient + 1, os::kServiceWin32OwnProcess}});
       },
       "Not allowed to connect: process 4321 may not be read and runs no service of its own"},
      {"created after the connection was accepted",
       [](auto& s, auto&) {
         s.processes[kClient] = {std::optional<std::uint64_t>(kAccepted + 1), std::string(kHelperUser)};
       },
       "Not allowed to connect: process 4321 was created after the connection"},
      {"its row missing once",
       [](auto& s, auto&) {
         s.rows_missing_for_reads = 1;
         client_user(s, std::string(kHelperUser));
       },
       {}},
      {"its row missing twice",
       [](auto& s, auto&) {
         s.rows_missing_for_reads = 2;
         client_user(s, std::string(kHelperUser));
       },
       "Not allowed to connect: no process owns the connection"},
      {"no row for its port", [](auto& s, auto&) { s.connection_owners->clear(); },
       "Not allowed to connect: no process owns the connection"},
      {"a row without a process",
       [](auto& s, auto&) {
         (*s.connection_owners)[kEnds.remote.port] = {0u, std::nullopt};
       },
       "Not allowed to connect: no process owns the connection"},
      {"the table unreadable",
       [](auto& s, auto&) {
         s.table_error = OsError{50, false, "The request is not supported."};
       },
       "Not allowed to connect: the connection table cannot be read: The request is not supported. (os error "
       "50)"},
      {"a process that cannot be opened", [](auto& s, auto&) { s.processes.clear(); },
       "Not allowed to connect: process 4321 cannot be identified: OpenProcess: The parameter is incorrect. "
       "(0x80070057)"},
      {"its creation time unreadable",
       [](auto& s, auto&) {
         s.processes[kClient].created =
             std::unexpected(failed("GetProcessTimes", 6, "The handle is invalid."));
       },
       "Not allowed to connect: process 4321 cannot be identified: GetProcessTimes: The handle is invalid. "
       "(0x80070006)"},
      {"its token failing, no service",
       [](auto& s, auto&) {
         client_user(s, std::unexpected(failed("GetTokenInformation", 122, "The data area is too small.")));
       },
       "Not allowed to connect: process 4321 cannot be identified: GetTokenInformation: The data area is too "
       "small. (0x8007007A)"},
      {"its token failing, a service of its own",
       [&](auto& s, auto&) {
         client_user(s, std::unexpected(failed("GetTokenInformation", 122, "The data area is too small.")));
         services(s, {{kClient, os::kServiceWin32OwnProcess}});
       },
       {}},
      {"services unlisted",
       [](auto& s, auto&) { s.services = std::unexpected(failed("OpenSCManagerW", 5, "Access is denied.")); },
       "Not allowed to connect: the services cannot be listed: OpenSCManagerW: Access is denied. "
       "(0x80070005)"},
      {"a Linux row of the helper's user",
       [](auto& s, auto&) {
         (*s.connection_owners)[kEnds.remote.port] = {std::nullopt, std::string(kHelperUser)};
       },
       {}},
      {"a Linux row of another user",
       [](auto& s, auto&) {
         (*s.connection_owners)[kEnds.remote.port] = {std::nullopt, "S-1-22-1-65534"};
       },
       "Not allowed to connect: the connection belongs to another user, S-1-22-1-65534"},
  };
  for (const AdmissionCase& c : cases) {
    const auto admitted = admit(c.script);
    if (c.refusal) {
      EXPECT_EQ(admitted, std::unexpected(*c.refusal)) << c.name;
    } else {
      EXPECT_TRUE(admitted) << c.name << ": " << (admitted ? "" : admitted.error());
    }
  }
}

TEST_F(PeerAdmission, LooksForAMissingRowOnceMore) {
  for (const std::uint32_t missing : {0u, 1u, 2u, 5u}) {
    static_cast<void>(admit([missing](auto& s, auto&) {
      s.rows_missing_for_reads = missing;
      client_user(s, std::string(kHelperUser));
    }));
    EXPECT_EQ(table_reads_, std::min(missing + 1, 2u)) << missing;
  }
}

// The opt-out is read at every connection, and admits without looking anyone up.
TEST_F(PeerAdmission, TheOptOutAdmitsEveryoneWhileItIsEnabled) {
  const auto unreadable_table = [](auto& s, auto&) {
    s.table_error = OsError{5, false, "Access is denied."};
  };
  for (const auto& [value, admitted] : std::vector<std::pair<std::optional<std::string>, bool>>{
           {"1", true}, {" Yes ", true}, {"on", true}, {"0", false}, {"", false}, {std::nullopt, false}}) {
    ScopedEnvironment opt_out("MIROVALE_REMOTE_ALLOW_OTHER_USERS", value);
    EXPECT_EQ(admit(unreadable_table).has_value(), admitted) << value.value_or("(unset)");
    EXPECT_EQ(table_reads_, admitted ? 0u : 1u) << value.value_or("(unset)");
  }
}

// The parent counts only when its creation and the helper's are known and its came first: a
// process that got the id of a parent that had ended is younger than the helper.
TEST(HelperIdentityTest, RecordsTheParentWithItsCreationTimeOnlyWhenItCameFirst) {
  const std::uint32_t self = static_cast<std::uint32_t>(::getpid());
  const std::uint32_t parent = self + 1;
  struct Case {
    std::string name;
    std::expected<std::uint32_t, os::FailedCall> parent_id;
    std::expected<std::optional<std::uint64_t>, os::FailedCall> parent_created;
    std::optional<ProcessMark> expected;
  };
  const Case cases[] = {
      {"older", parent, std::optional<std::uint64_t>(100), ProcessMark{parent, 100}},
      {"same moment", parent, std::optional<std::uint64_t>(200), ProcessMark{parent, 200}},
      {"younger: its id reused", parent, std::optional<std::uint64_t>(201), std::nullopt},
      {"its creation unreadable", parent, std::optional<std::uint64_t>(), std::nullopt},
      {"its id unknown", std::unexpected(failed("CreateToolhelp32Snapshot", 8, "Not enough memory.")),
       std::optional<std::uint64_t>(100), std::nullopt},
  };
  for (const Case& c : cases) {
    auto platform = make_sim_platform();
    sim::SimIdentityState& state = platform->desktop().identity;
    state.own_user = std::string(kHelperUser);
    state.parent = c.parent_id;
    state.processes[self].created = std::optional<std::uint64_t>(200);
    state.processes[parent].created = c.parent_created;
    const auto identity = read_helper_identity(platform->platform());
    ASSERT_TRUE(identity) << c.name;
    EXPECT_EQ(identity->user, kHelperUser) << c.name;
    EXPECT_EQ(identity->parent, c.expected) << c.name;
  }
}

TEST(HelperIdentityTest, AnUnreadableUserIsAnError) {
  auto platform = make_sim_platform();
  platform->desktop().identity.own_user = std::unexpected(failed("OpenProcessToken", 5, "Access is denied."));
  EXPECT_EQ(read_helper_identity(platform->platform()),
            std::unexpected(std::string(
                "The helper's own user cannot be read: OpenProcessToken: Access is denied. (0x80070005)")));
}

}  // namespace
}  // namespace sh::testing

#include "helper/status_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "os/process_identity.h"
#include "os/sim/sim_process.h"
#include "os/sim/sim_process_identity.h"

namespace sh {
namespace {

constexpr std::string_view kHelper = "S-1-5-21-7-7-7-1001";
constexpr std::string_view kOther = "S-1-5-21-7-7-7-1002";

os::AccessGrant grant(std::string_view user, std::uint32_t rights) {
  return {std::string(user), rights};
}

TEST(StatusFolderRule, AcceptsOnlyFoldersThatNoOneElseControls) {
  struct Case {
    std::string name;
    os::FolderSecurity folder;
    std::optional<std::string> fault;
  };
  const auto made = status_access_list(kHelper);
  const Case cases[] = {
      {"made by the helper", {false, std::string(kHelper), made}, {}},
      {"owned by LocalSystem", {false, std::string(os::kLocalSystem), made}, {}},
      {"owned by Administrators", {false, std::string(os::kAdministrators), made}, {}},
      {"owned by TrustedInstaller", {false, std::string(os::kTrustedInstaller), made}, {}},
      {"a creator's own rights",
       {false, std::string(kHelper), {grant(os::kCreatorOwner, os::kGenericAll)}},
       {}},
      {"a junction", {true, std::string(kHelper), made}, "it is a junction or a link"},
      {"owned by another user", {false, std::string(kOther), made}, "it is owned by S-1-5-21-7-7-7-1002"},
      {"Users may add files, as ProgramData lets them",
       {false,
        std::string(os::kAdministrators),
        {grant(os::kUsers, os::kFileReadAndExecute),
         grant(os::kUsers, os::kFileWriteData | os::kFileAppendData)}},
       "S-1-5-32-545 may change it"},
      {"another user may delete entries",
       {false, std::string(kHelper), {grant(kOther, os::kFileDeleteChild)}},
       "S-1-5-21-7-7-7-1002 may change it"},
      {"another user may change its rights",
       {false, std::string(kHelper), {grant(kOther, os::kWriteDac)}},
       "S-1-5-21-7-7-7-1002 may change it"},
      {"another user may take it over",
       {false, std::string(kHelper), {grant(kOther, os::kWriteOwner)}},
       "S-1-5-21-7-7-7-1002 may change it"},
      {"another user may delete it",
       {false, std::string(kHelper), {grant(kOther, os::kDelete)}},
       "S-1-5-21-7-7-7-1002 may change it"},
      {"everyone everything (no access list)",
       {false, std::string(kHelper), {grant(os::kEveryone, os::kGenericAll)}},
       "S-1-1-0 may change it"},
      {"everyone may write",
       {false, std::string(kHelper), {grant(os::kEveryone, os::kGenericWrite)}},
       "S-1-1-0 may change it"},
  };
  for (const Case& c : cases) EXPECT_EQ(folder_fault(c.folder, kHelper), c.fault) << c.name;
}

// On the real file system of the native build.
class StatusFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::expected<void, StatusFolderFailure> prepare() {
    return prepare_status_folders(process_,
                                  StatusPlace{runtime_ / "status.json", {product_, runtime_}, user_});
  }

  static std::filesystem::perms permissions(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::all;
  }

  std::filesystem::path root_ = std::filesystem::temp_directory_path() /
                                ("status-folders-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::path product_ = root_ / "data" / "Mirovale";
  std::filesystem::path runtime_ = product_ / "runtime";
  std::string user_ = sim::linux_user_sid(::geteuid());
  sim::SimProcess process_;
};

constexpr auto kMadeFolder = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                             std::filesystem::perms::others_exec;

TEST_F(StatusFolders, MakesMissingFoldersWithTheStatusAccessList) {
  const mode_t previous = ::umask(0077);
  const auto ready = prepare();
  ::umask(previous);
  ASSERT_TRUE(ready) << ready.error().text;
  for (const auto& folder : {product_, runtime_}) EXPECT_EQ(permissions(folder), kMadeFolder) << folder;
  EXPECT_EQ(std::filesystem::symlink_status(root_ / "data").type(), std::filesystem::file_type::directory);
}

// Earlier helpers made their folders with the rights of the folder above; the helper's own
// folder gets the access list instead of failing the start.
TEST_F(StatusFolders, GivesTheHelpersOwnFolderTheAccessListWhenOthersMayChangeIt) {
  std::filesystem::create_directories(runtime_);
  std::filesystem::permissions(product_, std::filesystem::perms::all);
  ASSERT_TRUE(prepare());
  EXPECT_EQ(permissions(product_), kMadeFolder);
}

TEST_F(StatusFolders, RefusesALinkAndMakesNothingBelowIt) {
  const auto elsewhere = root_ / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(root_ / "data");
  std::filesystem::create_directory_symlink(elsewhere, product_);
  const auto ready = prepare();
  ASSERT_FALSE(ready);
  EXPECT_TRUE(ready.error().unfit);
  EXPECT_EQ(ready.error().text, "The status folder " + product_.string() +
                                    " is not safe to write into: it is a junction or a link");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(StatusFolders, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder away takes root";
  std::filesystem::create_directories(runtime_);
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown(runtime_.c_str(), kNobody, kNobody), 0);
  const auto ready = prepare();
  ASSERT_FALSE(ready);
  EXPECT_EQ(ready.error().text, "The status folder " + runtime_.string() +
                                    " is not safe to write into: it is owned by S-1-22-1-65534");
}

}  // namespace
}  // namespace sh

// The Win32 process facility against the real system (run under Wine).
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/error_text.h"
#include "os/win32/win32_owned.h"
#include "os/win32/win32_process.h"
#include "os/win32/win32_process_identity.h"

namespace sh::win32 {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Win32ProcessTest, ExecutablePathNamesThisProgram) {
  Win32Process process;
  const auto path = process.executable_path();
  ASSERT_TRUE(path.has_value());
  const std::filesystem::path executable(std::wstring(path->begin(), path->end()));
  EXPECT_TRUE(executable.is_absolute());
  EXPECT_EQ(executable.filename(), L"windows_tests.exe");
}

TEST(Win32ProcessTest, ProcessIdIsTheSystemOne) {
  Win32Process process;
  EXPECT_EQ(process.process_id(), GetCurrentProcessId());
}

TEST(Win32ProcessTest, TempDirectoryIsAnExistingFolder) {
  Win32Process process;
  const auto temp = process.temp_directory();
  ASSERT_TRUE(temp.has_value()) << temp.error().message;
  EXPECT_TRUE(std::filesystem::is_directory(*temp));
}

// A folder of this test's own below the temporary directory, removed at the end.
class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto temp = process_.temp_directory();
    ASSERT_TRUE(temp.has_value());
    root_ = *temp / ("win32-files-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    ASSERT_TRUE(process_.create_directories(root_).has_value());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::vector<os::AccessGrant> access() {
    auto user = Win32ProcessIdentity().current_process_user();
    return {{"S-1-5-18", os::kFileAllAccess},
            {user.value_or("S-1-5-32-544"), os::kFileAllAccess},
            {"S-1-5-32-545", os::kFileReadAndExecute}};
  }

  Win32Process process_;
  std::filesystem::path root_;
};

TEST_F(Win32FilesTest, ReplacesAFileWholeThroughANewTemporaryFile) {
  const auto file = root_ / "a" / "status.json";
  const auto temporary = root_ / "a" / "status.json.1.tmp";
  ASSERT_TRUE(process_.create_directories(file.parent_path()).has_value());
  ASSERT_TRUE(process_.replace_file(file, temporary, "first, longer content", access()).has_value());
  ASSERT_TRUE(process_.replace_file(file, temporary, "second", access()).has_value());
  EXPECT_EQ(read_file(file), "second");
  EXPECT_FALSE(std::filesystem::exists(temporary));

  std::ofstream(temporary) << "left over";
  ASSERT_TRUE(process_.replace_file(file, temporary, "third", access()).has_value());
  EXPECT_EQ(read_file(file), "third");
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

// A reader that lets others delete the file it holds keeps reading the old file, whole. Windows
// 10 (1607 and later) lets the new file take its name at once (POSIX semantics); Wine 8 has no
// such rename and refuses to replace an open file, and then the old file stays, whole, and the
// temporary file goes.
TEST_F(Win32FilesTest, ReplacesAFileThatAReaderHoldsOpenOrKeepsItWhole) {
  const auto file = root_ / "status.json";
  const auto temporary = root_ / "status.json.tmp";
  ASSERT_TRUE(process_.replace_file(file, temporary, "old", access()).has_value());
  const OwnedHandle reader = owned_file(CreateFileW(file.c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(reader);
  const auto replaced = process_.replace_file(file, temporary, "new", access());
  char old_text[8] = {};
  DWORD read = 0;
  ASSERT_NE(ReadFile(reader.get(), old_text, sizeof(old_text), &read, nullptr), 0);
  EXPECT_EQ(std::string(old_text, read), "old");
  EXPECT_EQ(read_file(file), replaced.has_value() ? "new" : "old");
  EXPECT_FALSE(std::filesystem::exists(temporary));
}

TEST_F(Win32FilesTest, ReplacingInAMissingFolderFailsWithTheSystemCode) {
  const auto folder = root_ / "no-such-folder-here";
  const auto written = process_.replace_file(folder / "file.txt", folder / "file.txt.tmp", "x", access());
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().code, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(written.error().message.empty());
}

// The folder gets the access list and reads back as this process's, as far as Wine keeps access
// lists.
TEST_F(Win32FilesTest, MakesAFolderWithItsAccessListAndReadsItBack) {
  const auto folder = root_ / "made";
  EXPECT_EQ(process_.create_directory(folder, access()), true);
  EXPECT_EQ(process_.create_directory(folder, access()), false);
  const auto security = process_.folder_security(folder);
  ASSERT_TRUE(security.has_value()) << security.error().message;
  EXPECT_FALSE(security->reparse_point);
  EXPECT_EQ(security->owner, Win32ProcessIdentity().current_process_user().value_or(""));
  EXPECT_THAT(security->allowed,
              ::testing::Contains(::testing::Field(&os::AccessGrant::user, security->owner)));
  const auto set = process_.set_folder_access(folder, access());
  EXPECT_TRUE(set.has_value()) << set.error().message;
  EXPECT_EQ(process_.folder_security(root_ / "missing").error().code,
            static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST(Win32ProcessTest, ErrorZeroIsTrimmedAndCarriesItsCode) {
  // The system's own words: "The operation completed successfully." on Windows, "Success." under Wine.
  const std::string message = format_system_message(0);
  ASSERT_FALSE(message.empty());
  const std::string trimmed = message.substr(0, message.find_last_not_of(" \t\r\n") + 1);
  EXPECT_EQ(os_error_text(last_error(0)), trimmed + " (0x00000000)");
  EXPECT_EQ(io_error_text(last_error(0)), trimmed + " (os error 0)");
}

TEST(Win32ProcessTest, EnvironmentVariableReadsSetEmptyAndUnsetValues) {
  Win32Process process;
  ASSERT_NE(SetEnvironmentVariableW(L"MIROVALE_REMOTE_WIN32_TEST", L"value \u00e9"), 0);
  EXPECT_EQ(process.environment_variable(u"MIROVALE_REMOTE_WIN32_TEST"), u"value \u00e9");
  ASSERT_NE(SetEnvironmentVariableW(L"MIROVALE_REMOTE_WIN32_TEST", L""), 0);
  EXPECT_EQ(process.environment_variable(u"MIROVALE_REMOTE_WIN32_TEST"), u"");
  ASSERT_NE(SetEnvironmentVariableW(L"MIROVALE_REMOTE_WIN32_TEST", nullptr), 0);
  EXPECT_EQ(process.environment_variable(u"MIROVALE_REMOTE_WIN32_TEST"), std::nullopt);
}

}  // namespace
}  // namespace sh::win32

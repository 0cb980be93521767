// The Win32 process facility against the real system (run under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/error_text.h"
#include "os/win32/win32_process.h"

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

TEST(Win32ProcessTest, CreatesMissingFoldersAndReplacesFileContent) {
  Win32Process process;
  const auto temp = process.temp_directory();
  ASSERT_TRUE(temp.has_value());
  const auto root = *temp / ("win32-process-test-" + std::to_string(GetCurrentProcessId()));
  const auto folder = root / "a" / "b";
  const auto file = folder / "status.json";

  ASSERT_TRUE(process.create_directories(folder).has_value());
  ASSERT_TRUE(process.create_directories(folder).has_value());
  ASSERT_TRUE(process.write_file(file, "first, longer content").has_value());
  ASSERT_TRUE(process.write_file(file, "second").has_value());
  EXPECT_EQ(read_file(file), "second");

  std::filesystem::remove_all(root);
}

TEST(Win32ProcessTest, WriteIntoAMissingFolderFailsWithTheSystemCode) {
  Win32Process process;
  const auto temp = process.temp_directory();
  ASSERT_TRUE(temp.has_value());
  const auto written = process.write_file(*temp / "no-such-folder-here" / "file.txt", "x");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().code, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(written.error().message.empty());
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

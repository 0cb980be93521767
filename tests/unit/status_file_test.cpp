#include "helper/status_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/compact_json.h"
#include "common/unix_time.h"
#include "helper/command_line.h"
#include "helper/state/background_loop.h"
#include "os/sim/sim_clock.h"
#include "os/sim/sim_process.h"

namespace sh {
namespace {

// The real process with a scripted environment and temporary directory.
class ScriptedProcess final : public os::Process {
 public:
  std::optional<std::u16string> program_data;
  std::filesystem::path temp = std::filesystem::temp_directory_path();

  std::uint32_t process_id() override { return real_.process_id(); }
  std::expected<std::filesystem::path, OsError> temp_directory() override { return temp; }
  std::optional<std::u16string> executable_path() override { return real_.executable_path(); }
  std::optional<std::u16string> environment_variable(std::u16string_view name) override {
    return name == u"PROGRAMDATA" ? program_data : std::nullopt;
  }
  std::optional<std::uint64_t> open_handle_limit() override { return real_.open_handle_limit(); }
  std::string system_message(std::uint32_t code) override { return real_.system_message(code); }
  std::expected<void, OsError> create_directories(const std::filesystem::path& path) override {
    return real_.create_directories(path);
  }
  std::expected<void, OsError> write_file(const std::filesystem::path& path,
                                          std::string_view bytes) override {
    return real_.write_file(path, bytes);
  }

 private:
  sim::SimProcess real_;
};

// The simulated clock's system time at its start, in Unix milliseconds.
constexpr std::int64_t kVirtualNowMs = 1767225600000;

class StatusFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("status-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path root_;
  ScriptedProcess process_;
  sim::SimDesktop desktop_;
  sim::SimClock clock_{desktop_, sim::SimClock::Mode::virtual_time};
};

TEST(UnixTime, ConvertsFileTimeToWholeMilliseconds) {
  constexpr std::uint64_t epoch = 116444736000000000ULL;
  EXPECT_EQ(unix_time_ms_from_file_time(0), 0);
  EXPECT_EQ(unix_time_ms_from_file_time(epoch - 1), 0);
  EXPECT_EQ(unix_time_ms_from_file_time(epoch), 0);
  EXPECT_EQ(unix_time_ms_from_file_time(epoch + 19'999), 1);
  EXPECT_EQ(unix_time_ms_from_file_time(epoch + 12'345'670'000ULL), 1'234'567);
}

TEST_F(StatusFileTest, WritesThePrettyObjectWithoutAFinalLineBreak) {
  const StatusInfo info{4242, 1700000000000, 51234, R"(C:\Program Files\helper.exe)"};
  const auto path = root_ / "nested" / "status.json";
  ASSERT_TRUE(write_status_file(process_, clock_, path, info));
  const std::string text = read(path);
  const std::string expected_start =
      "{\n"
      "  \"helperBinary\": \"C:\\\\Program Files\\\\helper.exe\",\n"
      "  \"helperEndpoint\": \"http://127.0.0.1:51234\",\n"
      "  \"mode\": \"session_helper\",\n"
      "  \"ok\": true,\n"
      "  \"pid\": 4242,\n"
      "  \"port\": 51234,\n"
      "  \"ready\": true,\n"
      "  \"startedAt\": 1700000000000,\n"
      "  \"updatedAt\": ";
  EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(text[text.size() - 2], '\n');
  EXPECT_EQ(nlohmann::json::parse(text)["updatedAt"], kVirtualNowMs);
}

TEST_F(StatusFileTest, RefresherRewritesTheFileEveryTwoSecondsAndRecreatesItsFolder) {
  const auto path = root_ / "runtime" / "status.json";
  StatusRefresher refresher(process_, clock_, path, StatusInfo{7, 1, 2, std::nullopt});
  EXPECT_EQ(refresher.refresh(clock_.monotonic_time()), std::chrono::seconds(2));
  EXPECT_EQ(nlohmann::json::parse(read(path))["updatedAt"], kVirtualNowMs);

  std::filesystem::remove_all(root_);
  clock_.advance(std::chrono::seconds(2));
  EXPECT_EQ(refresher.refresh(clock_.monotonic_time()), std::chrono::seconds(4));
  EXPECT_EQ(nlohmann::json::parse(read(path))["updatedAt"], kVirtualNowMs + 2000);
}

TEST_F(StatusFileTest, RefresherLoopWritesOnATwoSecondCadenceOfTheClock) {
  const auto path = root_ / "status.json";
  StatusRefresher refresher(process_, clock_, path, StatusInfo{7, 1, 2, std::nullopt});
  auto loop =
      BackgroundLoop::start(clock_, [&refresher](os::MonotonicTime now) { return refresher.refresh(now); });
  ASSERT_TRUE(loop);
  const auto updated_at = [&] { return nlohmann::json::parse(read(path))["updatedAt"].get<std::int64_t>(); };
  ASSERT_TRUE(clock_.await_waits(1));
  EXPECT_EQ(updated_at(), kVirtualNowMs);
  clock_.advance(std::chrono::milliseconds(1999));  // not due yet
  ASSERT_TRUE(clock_.await_waits(1));
  EXPECT_EQ(updated_at(), kVirtualNowMs);
  clock_.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(clock_.await_waits(2));
  EXPECT_EQ(updated_at(), kVirtualNowMs + 2000);
  clock_.advance(std::chrono::seconds(2));
  ASSERT_TRUE(clock_.await_waits(3));
  EXPECT_EQ(updated_at(), kVirtualNowMs + 4000);
  (*loop)->stop();
}

TEST_F(StatusFileTest, RefresherRoundSurvivesAnUnwritablePlace) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  StatusRefresher refresher(process_, clock_, root_ / "file" / "status.json", StatusInfo{});
  EXPECT_EQ(refresher.refresh(std::chrono::seconds(5)), std::chrono::seconds(7));
}

// /healthz writes the constant members once: its text must stay the status object's, written
// compactly, with the time of each request.
TEST_F(StatusFileTest, StatusTextIsTheCompactStatusObjectStampedAtEachCall) {
  for (const StatusInfo& info :
       {StatusInfo{4100, 1767225600123, 49152, "C:\\helper\\\"x\".exe"}, StatusInfo{1, 0, 1, std::nullopt}}) {
    const StatusText text(clock_, info);
    EXPECT_EQ(text.now(), to_compact_json(status_json(clock_, info)));
    const std::int64_t before = unix_time_ms(clock_);
    clock_.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(text.now(), to_compact_json(status_json(clock_, info)));
    EXPECT_EQ(nlohmann::json::parse(text.now())["updatedAt"], before + 1500);
  }
}

TEST_F(StatusFileTest, ReportsAMissingBinaryAsNull) {
  const auto path = root_ / "status.json";
  ASSERT_TRUE(write_status_file(process_, clock_, path, StatusInfo{1, 2, 3, std::nullopt}));
  EXPECT_TRUE(nlohmann::json::parse(read(path))["helperBinary"].is_null());
}

TEST_F(StatusFileTest, ReportsAnUnwritablePlaceAsAnIoErrorText) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  const auto written = write_status_file(process_, clock_, root_ / "file" / "status.json", StatusInfo{});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Not a directory (os error 20)");
}

TEST_F(StatusFileTest, DefaultPathLiesBelowProgramDataOrTheTemporaryDirectory) {
  process_.program_data = (root_ / "data").u16string();
  auto path = prepare_default_status_path(process_);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, root_ / "data" / "Mirovale" / "runtime" / "session-helper-status.json");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "data" / "Mirovale" / "runtime"));

  process_.program_data.reset();
  process_.temp = root_ / "temp";
  path = prepare_default_status_path(process_);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, root_ / "temp" / "Mirovale" / "runtime" / "session-helper-status.json");
}

TEST_F(StatusFileTest, EmptyProgramDataGivesARelativePath) {
  process_.program_data = u"";
  std::filesystem::create_directories(root_);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  const auto path = prepare_default_status_path(process_);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, std::filesystem::path("Mirovale") / "runtime" / "session-helper-status.json");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "Mirovale" / "runtime"));
}

TEST_F(StatusFileTest, UncreatableRuntimeFolderIsAnError) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  process_.program_data = (root_ / "file").u16string();
  const auto path = prepare_default_status_path(process_);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace sh

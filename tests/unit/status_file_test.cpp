#include "helper/status_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "common/compact_json.h"
#include "common/unix_time.h"
#include "helper/command_line.h"
#include "helper/state/background_loop.h"
#include "os/sim/sim_clock.h"
#include "os/sim/sim_process.h"
#include "os/sim/sim_process_identity.h"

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
  std::expected<bool, OsError> create_directory(const std::filesystem::path& path,
                                                const std::vector<os::AccessGrant>& access) override {
    return real_.create_directory(path, access);
  }
  std::expected<os::FolderSecurity, OsError> folder_security(const std::filesystem::path& path) override {
    return real_.folder_security(path);
  }
  std::expected<void, OsError> set_folder_access(const std::filesystem::path& path,
                                                 const std::vector<os::AccessGrant>& access) override {
    return real_.set_folder_access(path, access);
  }
  std::expected<void, OsError> replace_file(const std::filesystem::path& path,
                                            const std::filesystem::path& temporary, std::string_view bytes,
                                            const std::vector<os::AccessGrant>& access) override {
    return real_.replace_file(path, temporary, bytes, access);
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
            ("status-test-" + std::to_string(::getpid()) + "-" +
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

  // A path given on the command line.
  StatusPlace requested(const std::filesystem::path& path) const {
    return StatusPlace{path, {}, helper_user_};
  }

  std::filesystem::path root_;
  ScriptedProcess process_;
  sim::SimDesktop desktop_;
  sim::SimClock clock_{desktop_, sim::SimClock::Mode::virtual_time};
  std::string helper_user_ = sim::linux_user_sid(::geteuid());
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
  ASSERT_TRUE(write_status_file(process_, clock_, requested(path), info));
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
  StatusRefresher refresher(process_, clock_, requested(path), StatusInfo{7, 1, 2, std::nullopt});
  EXPECT_EQ(refresher.refresh(clock_.monotonic_time()), std::chrono::seconds(2));
  EXPECT_EQ(nlohmann::json::parse(read(path))["updatedAt"], kVirtualNowMs);

  std::filesystem::remove_all(root_);
  clock_.advance(std::chrono::seconds(2));
  EXPECT_EQ(refresher.refresh(clock_.monotonic_time()), std::chrono::seconds(4));
  EXPECT_EQ(nlohmann::json::parse(read(path))["updatedAt"], kVirtualNowMs + 2000);
}

TEST_F(StatusFileTest, RefresherLoopWritesOnATwoSecondCadenceOfTheClock) {
  const auto path = root_ / "status.json";
  StatusRefresher refresher(process_, clock_, requested(path), StatusInfo{7, 1, 2, std::nullopt});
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
  StatusRefresher refresher(process_, clock_, requested(root_ / "file" / "status.json"), StatusInfo{});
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
  ASSERT_TRUE(write_status_file(process_, clock_, requested(path), StatusInfo{1, 2, 3, std::nullopt}));
  EXPECT_TRUE(nlohmann::json::parse(read(path))["helperBinary"].is_null());
}

TEST_F(StatusFileTest, ReportsAnUnwritablePlaceAsAnIoErrorText) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  const auto written =
      write_status_file(process_, clock_, requested(root_ / "file" / "status.json"), StatusInfo{});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Not a directory (os error 20)");
}

TEST_F(StatusFileTest, DefaultPlaceLiesBelowProgramDataOrTheTemporaryDirectory) {
  process_.program_data = (root_ / "data").u16string();
  auto place = default_status_place(process_, helper_user_);
  ASSERT_TRUE(place);
  const auto product = root_ / "data" / "Mirovale";
  EXPECT_EQ(place->path, product / "runtime" / "session-helper-status.json");
  EXPECT_EQ(place->checked_folders, (std::vector{product, product / "runtime"}));
  EXPECT_EQ(place->helper_user, helper_user_);
  ASSERT_TRUE(prepare_status_folders(process_, *place));
  EXPECT_TRUE(std::filesystem::is_directory(product / "runtime"));

  process_.program_data.reset();
  process_.temp = root_ / "temp";
  place = default_status_place(process_, helper_user_);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->path, root_ / "temp" / "Mirovale" / "runtime" / "session-helper-status.json");
}

TEST_F(StatusFileTest, EmptyProgramDataGivesARelativePath) {
  process_.program_data = u"";
  std::filesystem::create_directories(root_);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  const auto place = default_status_place(process_, helper_user_);
  const auto ready =
      place ? prepare_status_folders(process_, *place) : std::unexpected(StatusFolderFailure{});
  std::filesystem::current_path(previous);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->path, std::filesystem::path("Mirovale") / "runtime" / "session-helper-status.json");
  ASSERT_TRUE(ready) << ready.error().text;
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "Mirovale" / "runtime"));
}

TEST_F(StatusFileTest, UncreatableRuntimeFolderIsAnError) {
  std::filesystem::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  process_.program_data = (root_ / "file").u16string();
  const auto place = default_status_place(process_, helper_user_);
  ASSERT_TRUE(place);
  const auto ready = prepare_status_folders(process_, *place);
  ASSERT_FALSE(ready);
  EXPECT_FALSE(ready.error().unfit);
  EXPECT_EQ(ready.error().text, "Not a directory (os error 20)");
}

// The default folders are checked before every round: one that has become unfit is not written
// into.
TEST_F(StatusFileTest, RefresherWritesIntoNoFolderThatBecameUnfit) {
  process_.program_data = (root_ / "data").u16string();
  auto place = default_status_place(process_, helper_user_);
  ASSERT_TRUE(place);
  StatusRefresher refresher(process_, clock_, *place, StatusInfo{7, 1, 2, std::nullopt});
  refresher.refresh(clock_.monotonic_time());
  EXPECT_EQ(nlohmann::json::parse(read(place->path))["pid"], 7);

  const auto elsewhere = root_ / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::remove_all(place->checked_folders.back());
  std::filesystem::create_directory_symlink(elsewhere, place->checked_folders.back());
  refresher.refresh(clock_.monotonic_time());
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// A reader never finds the file empty, half written or missing once it has been written: each
// write goes to a new file that then replaces the old one at once.
TEST_F(StatusFileTest, AConcurrentReaderOnlyEverSeesAWholeFile) {
  const auto path = root_ / "status.json";
  const StatusInfo info{4242, 1700000000000, 51234, std::string(2000, 'x')};
  ASSERT_TRUE(write_status_file(process_, clock_, requested(path), info));
  // The virtual clock stands still, so every rewrite has the same text.
  const std::string whole_text = read(path);
  ASSERT_TRUE(nlohmann::json::accept(whole_text));
  std::atomic<bool> reading = true;
  std::atomic<int> writes = 0;
  std::thread writer([&] {
    while (reading) {
      static_cast<void>(write_status_file(process_, clock_, requested(path), info));
      ++writes;
    }
  });
  constexpr int kReads = 3000;
  int whole = 0;
  for (int read_count = 0; read_count < kReads; ++read_count) {
    if (read(path) == whole_text) ++whole;
  }
  reading = false;
  writer.join();
  EXPECT_EQ(whole, kReads);
  EXPECT_GT(writes, 100) << "too few rewrites to have met the reads";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1) << "a temporary file was left";
}

// Whatever another user placed at the status path is replaced, never opened: a link's target
// keeps its content, and a named pipe (which a blocking open would wait on for a writer) becomes
// the file. The pipe's reader is open, so that a writer that opened the pipe would not block but
// write into it.
TEST_F(StatusFileTest, ReplacesWhatStandsAtTheStatusPathWithoutOpeningIt) {
  std::filesystem::create_directories(root_);
  const auto path = root_ / "status.json";
  const auto target = root_ / "target.txt";
  std::ofstream(target) << "someone else's";
  std::filesystem::create_symlink(target, path);
  ASSERT_TRUE(write_status_file(process_, clock_, requested(path), StatusInfo{7, 1, 2, std::nullopt}));
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(nlohmann::json::parse(read(path))["pid"], 7);
  EXPECT_EQ(read(target), "someone else's");

  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  const int pipe_reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(pipe_reader, 0);
  const auto written =
      write_status_file(process_, clock_, requested(path), StatusInfo{8, 1, 2, std::nullopt});
  char byte = 0;
  const ssize_t piped = ::read(pipe_reader, &byte, 1);
  ::close(pipe_reader);
  ASSERT_TRUE(written) << written.error();
  // Reading a pipe that is still there would wait for a writer.
  ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
  EXPECT_EQ(nlohmann::json::parse(read(path))["pid"], 8);
  EXPECT_LE(piped, 0) << "the status text went into the pipe";
}

// The temporary file is made new: a file left at its name is removed first, and a link placed
// there is removed rather than followed.
TEST_F(StatusFileTest, TheTemporaryFileIsAlwaysMadeNew) {
  std::filesystem::create_directories(root_);
  const auto path = root_ / "status.json";
  const auto temporary = root_ / ("status.json." + std::to_string(::getpid()) + ".tmp");
  const auto target = root_ / "target.txt";
  std::ofstream(target) << "someone else's";
  for (const bool link : {false, true}) {
    if (link) {
      std::filesystem::create_symlink(target, temporary);
    } else {
      std::ofstream(temporary) << "left over";
    }
    ASSERT_TRUE(write_status_file(process_, clock_, requested(path), StatusInfo{9, 1, 2, std::nullopt}));
    EXPECT_EQ(nlohmann::json::parse(read(path))["pid"], 9);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary))) << link;
    EXPECT_EQ(read(target), "someone else's");
  }
}

// When the system refuses the replacement, what stands at the path stays and the temporary file
// goes; the next round tries again.
TEST_F(StatusFileTest, ARefusedReplacementKeepsWhatStoodThere) {
  const auto path = root_ / "status.json";
  std::filesystem::create_directories(path);
  std::ofstream(path / "kept") << "kept";
  const auto written = write_status_file(process_, clock_, requested(path), StatusInfo{});
  EXPECT_EQ(written, std::unexpected(std::string("Is a directory (os error 21)")));
  EXPECT_EQ(read(path / "kept"), "kept");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1);
}

// The file gets the status access list: natively, its owner may write it and everyone may read
// it.
TEST_F(StatusFileTest, TheFileCarriesTheStatusAccessList) {
  const auto path = root_ / "status.json";
  const mode_t previous = ::umask(0077);
  const auto written = write_status_file(process_, clock_, requested(path), StatusInfo{});
  ::umask(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

}  // namespace
}  // namespace sh

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "helper/session_helper.h"
#include "os/sim/sim_platform.h"
#include "support/scoped_environment.h"
#include "support/sim_fixture.h"

namespace sh::testing {
namespace {

// What the server routine was handed, and how the platform stood when it began.
struct ServeCall {
  std::uint32_t dpi_awareness_calls = 0;
  std::filesystem::path status_path;
  std::optional<std::string> helper_binary;
  std::uint32_t pid = 0;
};

class HelperStartup : public ::testing::Test {
 protected:
  ~HelperStartup() override { std::filesystem::remove_all(root_); }

  // Runs the helper's start-up with the switch and a status file, up to the server routine, which
  // records its call and fails at once.
  std::expected<void, std::string> run(std::optional<OsError> dpi_awareness_error,
                                       std::vector<std::u16string> arguments = {
                                           u"helper", u"--session-helper", u"--status-file", u"s.json"}) {
    auto sim = make_sim_platform();
    sim->desktop().windows.dpi_awareness_error = std::move(dpi_awareness_error);
    sim::SimDesktop* desktop = &sim->desktop();
    PlatformFactory factory = [&sim]() -> std::expected<std::unique_ptr<os::PlatformInstance>, std::string> {
      return std::move(sim);
    };
    ServeFunction serve = [this, desktop](
                              boost::asio::io_context&, os::Platform&, const StatusPlace& status_place,
                              std::optional<std::string> helper_binary, std::uint32_t pid, std::int64_t) {
      served_ =
          ServeCall{desktop->windows.dpi_awareness_calls, status_place.path, std::move(helper_binary), pid};
      return std::string("stopped by the test");
    };
    return run_session_helper(factory, arguments, serve);
  }

  std::filesystem::path root_ =
      std::filesystem::temp_directory_path() / ("helper-startup-" + std::to_string(::getpid()));
  ScopedEnvironment program_data_{"PROGRAMDATA", root_.string()};
  std::optional<ServeCall> served_;
};

// The process becomes per-monitor DPI aware once, before the server routine makes its first
// window, monitor or capture call; a refusal (Wine answers error 87) changes nothing else.
TEST_F(HelperStartup, BecomesPerMonitorDpiAwareBeforeServingAndGoesOnWhenRefused) {
  for (const auto& error :
       {std::optional<OsError>{}, std::optional<OsError>{{87, false, "The parameter is incorrect."}}}) {
    served_.reset();
    std::filesystem::remove_all(root_);  // each run must make the status folder itself
    EXPECT_EQ(run(error), std::unexpected(std::string("stopped by the test")));
    ASSERT_TRUE(served_) << "served even when refused";
    EXPECT_EQ(served_->dpi_awareness_calls, 1u);
    EXPECT_EQ(served_->status_path, std::filesystem::path("s.json"));
    EXPECT_EQ(served_->pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_TRUE(served_->helper_binary);
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "Mirovale" / "runtime"));
  }
}

// A default folder that someone else planted stops a helper that would write into it, with one
// line, and not one told to write elsewhere.
TEST_F(HelperStartup, APlantedDefaultFolderStopsOnlyAHelperThatWouldWriteIntoIt) {
  const auto elsewhere = root_ / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, root_ / "Mirovale");
  EXPECT_EQ(run(std::nullopt, {u"helper", u"--session-helper"}),
            std::unexpected("The status folder " + (root_ / "Mirovale").string() +
                            " is not safe to write into: it is a junction or a link"));
  EXPECT_FALSE(served_);
  EXPECT_EQ(run(std::nullopt), std::unexpected(std::string("stopped by the test")));
  EXPECT_TRUE(served_);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

}  // namespace
}  // namespace sh::testing

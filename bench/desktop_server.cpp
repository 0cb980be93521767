#include "desktop_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "helper/peer_admission.h"
#include "helper/session_helper.h"
#include "helper/status_file.h"

extern char** environ;

namespace sh::bench {

int serve_simulated_desktop(std::uint32_t width, std::uint32_t height, DesktopMotion motion,
                            const std::filesystem::path& status_path) {
  SimulatedDesktop desktop(width, height, motion);
  os::Platform& platform = desktop.platform();
  const auto user = read_helper_user(platform.identity);
  if (!user) {
    std::fprintf(stderr, "%s\n", user.error().c_str());
    return 1;
  }
  boost::asio::io_context io(1);
  const std::string failure =
      serve_session_helper(io, platform, StatusPlace{status_path, {}, *user}, std::nullopt,
                           static_cast<std::uint32_t>(::getpid()), unix_time_ms(platform.clock));
  std::fprintf(stderr, "%s\n", failure.c_str());
  return 1;
}

namespace {

std::uint16_t read_port(const std::filesystem::path& status) {
  std::ifstream file(status);
  std::stringstream text;
  text << file.rdbuf();
  const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("port")) return 0;
  return parsed["port"].get<std::uint16_t>();
}

}  // namespace

DesktopServerProcess DesktopServerProcess::start(const std::string& program, std::uint32_t width,
                                                 std::uint32_t height, DesktopMotion motion) {
  std::string pattern = (std::filesystem::temp_directory_path() / "desktop-server-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path directory = pattern;
  const std::string status = (directory / "status.json").string();
  std::vector<std::string> arguments = {program,
                                        "--serve-desktop",
                                        std::to_string(width),
                                        std::to_string(height),
                                        std::string(desktop_motion_name(motion)),
                                        status};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + program);
  DesktopServerProcess server(pid, 0, directory);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while ((server.port_ = read_port(status)) == 0) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the desktop server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return server;
}

DesktopServerProcess::DesktopServerProcess(DesktopServerProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), port_(other.port_), directory_(std::move(other.directory_)) {}

DesktopServerProcess::~DesktopServerProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

ResidentMemory resident_memory(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  ResidentMemory memory;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kib = 0;
    fields >> name >> kib;
    if (name == "VmRSS:") memory.now_bytes = kib * 1024;
    if (name == "VmHWM:") memory.peak_bytes = kib * 1024;
  }
  return memory;
}

void reset_peak(pid_t pid) {
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

}  // namespace sh::bench

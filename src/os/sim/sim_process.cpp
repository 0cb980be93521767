#include "os/sim/sim_process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/text.h"
#include "os/sim/sim_errno_error.h"

namespace sh::sim {

std::uint32_t SimProcess::process_id() {
  return static_cast<std::uint32_t>(::getpid());
}

std::expected<std::filesystem::path, OsError> SimProcess::temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  return std::filesystem::path(dir != nullptr && *dir != '\0' ? dir : "/tmp");
}

std::optional<std::u16string> SimProcess::executable_path() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return utf8_to_utf16(path.native());
}

std::optional<std::u16string> SimProcess::environment_variable(std::u16string_view name) {
  const char* value = std::getenv(utf16_to_utf8_lossy(name).c_str());
  if (value == nullptr) return std::nullopt;
  const std::string_view bytes(value);
  if (utf8_lossy(bytes) != bytes) return std::nullopt;
  return utf8_to_utf16(bytes);
}

std::optional<std::uint64_t> SimProcess::open_handle_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return limit.rlim_cur;
}

std::string SimProcess::system_message(std::uint32_t code) {
  return std::strerror(static_cast<int>(code));
}

std::expected<void, OsError> SimProcess::create_directories(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return std::unexpected(errno_error(ec.value()));
  return {};
}

}  // namespace sh::sim

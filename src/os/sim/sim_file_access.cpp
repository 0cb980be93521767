// The native process facility's access lists and whole-file replacement, on Linux files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/sim/sim_errno_error.h"
#include "os/sim/sim_owned_descriptor.h"
#include "os/sim/sim_process.h"
#include "os/sim/sim_process_identity.h"

namespace sh::sim {
namespace {

// One class of mode bits (read 4, write 2, execute 1) from access rights; execution only
// matters for folders, where it means passing through.
mode_t permission_bits(std::uint32_t rights, bool folder) {
  const bool all = (rights & os::kGenericAll) != 0;
  mode_t bits = 0;
  if (all || (rights & os::kFileReadData) != 0) bits |= 4;
  if (all || (rights & (os::kFileWriteData | os::kGenericWrite)) != 0) bits |= 2;
  if (folder && (all || (rights & os::kFileExecute) != 0)) bits |= 1;
  return bits;
}

mode_t mode_of(const std::vector<os::AccessGrant>& access, bool folder) {
  const std::string own_user = linux_user_sid(::geteuid());
  mode_t mode = 0;
  for (const os::AccessGrant& grant : access) {
    const mode_t bits = permission_bits(grant.rights, folder);
    if (grant.user == own_user) mode |= bits << 6;
    if (grant.user == os::kUsers) mode |= (bits << 3) | bits;
  }
  return mode;
}

// The rights that one class of a folder's mode bits gives: writing lets anyone add, remove and
// rename entries.
std::uint32_t folder_rights(mode_t bits) {
  std::uint32_t rights = 0;
  if ((bits & 4) != 0) rights |= os::kFileReadData;
  if ((bits & 2) != 0) rights |= os::kFileWriteData | os::kFileAppendData | os::kFileDeleteChild;
  if ((bits & 1) != 0) rights |= os::kFileExecute;
  return rights;
}

// A new file, never one that stands there already nor what a link there leads to.
std::expected<int, OsError> create_new_file(const std::filesystem::path& path, mode_t mode) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (descriptor < 0) return std::unexpected(errno_error(errno));
  if (::fchmod(descriptor, mode) != 0) {
    const int code = errno;
    ::close(descriptor);
    ::unlink(path.c_str());
    return std::unexpected(errno_error(code));
  }
  return descriptor;
}

std::expected<void, OsError> write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_error(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::expected<bool, OsError> SimProcess::create_directory(const std::filesystem::path& path,
                                                          const std::vector<os::AccessGrant>& access) {
  if (::mkdir(path.c_str(), S_IRWXU) != 0) {
    if (errno == EEXIST) return false;
    return std::unexpected(errno_error(errno));
  }
  if (::chmod(path.c_str(), mode_of(access, true)) != 0) return std::unexpected(errno_error(errno));
  return true;
}

std::expected<os::FolderSecurity, OsError> SimProcess::folder_security(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::unexpected(errno_error(errno));
  os::FolderSecurity security{S_ISLNK(status.st_mode) != 0, linux_user_sid(status.st_uid), {}};
  const auto allow = [&security](std::string user, mode_t bits) {
    if (bits != 0) security.allowed.push_back({std::move(user), folder_rights(bits)});
  };
  allow(linux_user_sid(status.st_uid), (status.st_mode >> 6) & 7);
  allow(linux_group_sid(status.st_gid), (status.st_mode >> 3) & 7);
  allow(std::string(os::kEveryone), status.st_mode & 7);
  return security;
}

std::expected<void, OsError> SimProcess::set_folder_access(const std::filesystem::path& path,
                                                           const std::vector<os::AccessGrant>& access) {
  const OwnedDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) return std::unexpected(errno_error(errno));
  if (::fchmod(folder.get(), mode_of(access, true)) != 0) return std::unexpected(errno_error(errno));
  return {};
}

std::expected<void, OsError> SimProcess::replace_file(const std::filesystem::path& path,
                                                      const std::filesystem::path& temporary,
                                                      std::string_view bytes,
                                                      const std::vector<os::AccessGrant>& access) {
  const mode_t mode = mode_of(access, false);
  auto created = create_new_file(temporary, mode);
  if (!created && created.error().code == EEXIST && ::unlink(temporary.c_str()) == 0) {
    created = create_new_file(temporary, mode);
  }
  if (!created) return std::unexpected(created.error());
  OwnedDescriptor file(*created);
  auto written = write_all(file.get(), bytes);
  if (written && !file.close()) written = std::unexpected(errno_error(errno));
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return {};
  const OsError failure = written ? errno_error(errno) : written.error();
  ::unlink(temporary.c_str());
  return std::unexpected(failure);
}

}  // namespace sh::sim

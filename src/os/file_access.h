#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sh::os {

// Access rights as Windows words them (ACCESS_MASK bits); the Linux build maps its mode bits to
// and from them. Users are named as in process_identity.h.
inline constexpr std::uint32_t kFileReadData = 0x1;             // FILE_READ_DATA, FILE_LIST_DIRECTORY
inline constexpr std::uint32_t kFileWriteData = 0x2;            // FILE_WRITE_DATA, FILE_ADD_FILE
inline constexpr std::uint32_t kFileAppendData = 0x4;           // FILE_APPEND_DATA, FILE_ADD_SUBDIRECTORY
inline constexpr std::uint32_t kFileWriteEa = 0x10;             // FILE_WRITE_EA
inline constexpr std::uint32_t kFileExecute = 0x20;             // FILE_EXECUTE, FILE_TRAVERSE
inline constexpr std::uint32_t kFileDeleteChild = 0x40;         // FILE_DELETE_CHILD
inline constexpr std::uint32_t kFileWriteAttributes = 0x100;    // FILE_WRITE_ATTRIBUTES
inline constexpr std::uint32_t kDelete = 0x10000;               // DELETE
inline constexpr std::uint32_t kWriteDac = 0x40000;             // WRITE_DAC
inline constexpr std::uint32_t kWriteOwner = 0x80000;           // WRITE_OWNER
inline constexpr std::uint32_t kGenericAll = 0x10000000;        // GENERIC_ALL
inline constexpr std::uint32_t kGenericWrite = 0x40000000;      // GENERIC_WRITE
inline constexpr std::uint32_t kFileAllAccess = 0x1F01FF;       // FILE_ALL_ACCESS
inline constexpr std::uint32_t kFileReadAndExecute = 0x1200A9;  // FILE_GENERIC_READ | FILE_GENERIC_EXECUTE

// One allow entry of an access list.
struct AccessGrant {
  std::string user;
  std::uint32_t rights = 0;
  friend bool operator==(const AccessGrant&, const AccessGrant&) = default;
};

// What a folder is, as far as who controls it goes.
struct FolderSecurity {
  // A junction, symbolic link or other reparse point, which leads somewhere else.
  bool reparse_point = false;
  std::string owner;
  // The allow entries of its access list, inherit-only entries included (they reach what the
  // folder will hold). Deny entries only take rights away and are left out.
  std::vector<AccessGrant> allowed;
};

}  // namespace sh::os

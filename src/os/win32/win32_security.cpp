#include "os/win32/win32_security.h"

#include <sddl.h>

#include <array>
#include <charconv>

#include "common/text.h"
#include "os/win32/win32_process.h"

namespace sh::win32 {

std::expected<LocalMemory<void>, OsError> protected_security_descriptor(
    const std::vector<os::AccessGrant>& access, bool container) {
  // Security Descriptor Definition Language: "D:P" is a protected access list, "A" an allow
  // entry, "OICI" passes it on to files and folders within.
  std::string sddl = "D:P";
  for (const os::AccessGrant& grant : access) {
    std::array<char, 9> rights{};
    const auto written = std::to_chars(rights.data(), rights.data() + rights.size(), grant.rights, 16);
    sddl += std::string("(A;") + (container ? "OICI" : "") + ";0x" + std::string(rights.data(), written.ptr) +
            ";;;" + grant.user + ")";
  }
  const std::u16string units = utf8_to_utf16(sddl);
  const std::wstring wide(units.begin(), units.end());
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(wide.c_str(), SDDL_REVISION_1, &descriptor,
                                                           nullptr) == 0) {
    return std::unexpected(last_error(GetLastError()));
  }
  return LocalMemory<void>(descriptor);
}

std::expected<std::string, OsError> sid_text(PSID sid) {
  wchar_t* allocated = nullptr;
  if (ConvertSidToStringSidW(sid, &allocated) == 0) return std::unexpected(last_error(GetLastError()));
  const LocalMemory<wchar_t> text(allocated);
  const std::wstring_view view(text.get());
  return utf16_to_utf8_lossy(std::u16string(view.begin(), view.end()));
}

}  // namespace sh::win32

#include "os/win32/win32_security.h"

#include <sddl.h>

#include "common/text.h"
#include "os/win32/win32_process.h"

namespace sh::win32 {

std::expected<std::string, OsError> sid_text(PSID sid) {
  wchar_t* allocated = nullptr;
  if (ConvertSidToStringSidW(sid, &allocated) == 0) return std::unexpected(last_error(GetLastError()));
  const LocalMemory<wchar_t> text(allocated);
  const std::wstring_view view(text.get());
  return utf16_to_utf8_lossy(std::u16string(view.begin(), view.end()));
}

}  // namespace sh::win32

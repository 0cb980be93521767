#include <windows.h>

#include <cstdio>
#include <string>

#include "common/text.h"
#include "os/platform.h"

namespace sh::os {

// A console shows bytes in its own code page (an OEM one, not UTF-8), which garbles localised
// system messages; its text is written as UTF-16 instead.
void write_error_line(std::string_view utf8_text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
    const std::u16string text = utf8_to_utf16(utf8_text) + u"\n";
    const std::wstring line(text.begin(), text.end());
    DWORD written = 0;
    WriteConsoleW(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  std::fwrite(utf8_text.data(), 1, utf8_text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace sh::os

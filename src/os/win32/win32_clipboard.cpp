#include "os/win32/win32_clipboard.h"

namespace sh::win32 {

bool Win32Clipboard::open() {
  return {};
}
void Win32Clipboard::close() {}
std::optional<std::u16string> Win32Clipboard::read_unicode_text() {
  return {};
}
bool Win32Clipboard::write_unicode_text(const std::u16string&) {
  return {};
}

}  // namespace sh::win32

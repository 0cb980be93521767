#include "os/win32/win32_clipboard.h"

#include <windows.h>

#include "os/win32/win32_clipboard_owner.h"
#include "os/win32/win32_global_memory.h"

namespace sh::win32 {
namespace {

// The registered formats that keep a text away from clipboard monitors, the clipboard history
// and the cloud clipboard, with the value each holds.
struct PrivacyMark {
  const wchar_t* format;
  DWORD value;
};
constexpr PrivacyMark kPrivacyMarks[] = {
    {L"ExcludeClipboardContentFromMonitorProcessing", 0},
    {L"CanIncludeInClipboardHistory", 0},
    {L"CanUploadToCloudClipboard", 0},
};

bool place_privacy_marks() {
  for (const PrivacyMark& mark : kPrivacyMarks) {
    const UINT format = RegisterClipboardFormatW(mark.format);
    GlobalMemory value(&mark.value, sizeof mark.value);
    if (format == 0 || !value.place_on_clipboard(format)) return false;
  }
  return true;
}

// The units before the terminating zero, never past the block's end.
std::u16string units_until_zero(const char16_t* data, SIZE_T bytes) {
  const SIZE_T capacity = bytes / sizeof(char16_t);
  SIZE_T length = 0;
  while (length < capacity && data[length] != u'\0') ++length;
  return std::u16string(data, length);
}

}  // namespace

Win32Clipboard::Win32Clipboard() = default;
Win32Clipboard::~Win32Clipboard() = default;

bool Win32Clipboard::open() {
  if (!owner_) owner_ = ClipboardOwnerWindow::create();
  return owner_ && OpenClipboard(owner_->window()) != FALSE;
}

void Win32Clipboard::close() {
  CloseClipboard();
}

bool Win32Clipboard::is_owner() {
  return GetClipboardOwner() == owner_->window();
}

std::optional<std::u16string> Win32Clipboard::read_unicode_text() {
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return std::nullopt;
  const GlobalLockGuard locked(data);
  if (locked.data() == nullptr) return std::nullopt;
  return units_until_zero(static_cast<const char16_t*>(locked.data()), GlobalSize(data));
}

bool Win32Clipboard::write_unicode_text(const std::u16string& text) {
  // Emptying the clipboard sends WM_DESTROYCLIPBOARD to the owner thread, which takes the
  // owner's lock: nothing here holds it meanwhile.
  owner_->forget();
  if (!EmptyClipboard()) return false;
  GlobalMemory memory(text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return memory.place_on_clipboard(CF_UNICODETEXT);
}

bool Win32Clipboard::stage_unicode_text(const std::u16string& text, std::function<void()> on_read) {
  owner_->forget();
  if (!EmptyClipboard()) return false;
  // No reader can ask before the clipboard is closed, so the text may be staged first.
  owner_->stage(text, std::move(on_read));
  // Delayed rendering: SetClipboardData answers null for null data, placed or not.
  SetClipboardData(CF_UNICODETEXT, nullptr);
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) == FALSE || !place_privacy_marks()) {
    owner_->forget();
    return false;
  }
  return true;
}

}  // namespace sh::win32

#include "os/win32/win32_clipboard.h"

#include <windows.h>

#include <cstring>

namespace sh::win32 {
namespace {

// A global memory block locked for access; unlocked when it ends.
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  ~GlobalLockGuard() {
    if (data_ != nullptr) GlobalUnlock(memory_);
  }
  void* data() const { return data_; }

 private:
  HGLOBAL memory_;
  void* data_;
};

// Movable global memory, freed unless its ownership passed to the clipboard.
class GlobalMemory {
 public:
  explicit GlobalMemory(SIZE_T bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
  GlobalMemory(const GlobalMemory&) = delete;
  GlobalMemory& operator=(const GlobalMemory&) = delete;
  ~GlobalMemory() {
    if (memory_ != nullptr) GlobalFree(memory_);
  }
  HGLOBAL get() const { return memory_; }
  void release() { memory_ = nullptr; }

 private:
  HGLOBAL memory_;
};

// The units before the terminating zero, never past the block's end.
std::u16string units_until_zero(const char16_t* data, SIZE_T bytes) {
  const SIZE_T capacity = bytes / sizeof(char16_t);
  SIZE_T length = 0;
  while (length < capacity && data[length] != u'\0') ++length;
  return std::u16string(data, length);
}

}  // namespace

bool Win32Clipboard::open() {
  return OpenClipboard(nullptr) != FALSE;
}

void Win32Clipboard::close() {
  CloseClipboard();
}

std::optional<std::u16string> Win32Clipboard::read_unicode_text() {
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return std::nullopt;
  const GlobalLockGuard locked(data);
  if (locked.data() == nullptr) return std::nullopt;
  return units_until_zero(static_cast<const char16_t*>(locked.data()), GlobalSize(data));
}

bool Win32Clipboard::write_unicode_text(const std::u16string& text) {
  if (!EmptyClipboard()) return false;
  const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
  GlobalMemory memory(bytes);
  if (memory.get() == nullptr) return false;
  {
    const GlobalLockGuard locked(memory.get());
    if (locked.data() == nullptr) return false;
    std::memcpy(locked.data(), text.c_str(), bytes);
  }
  if (SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr) return false;
  memory.release();
  return true;
}

}  // namespace sh::win32

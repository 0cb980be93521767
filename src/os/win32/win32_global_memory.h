#pragma once

#include <windows.h>

#include <cstring>

namespace sh::win32 {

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

// Movable global memory holding a copy of some bytes, freed unless its ownership passed to the
// clipboard (SetClipboardData succeeded).
class GlobalMemory {
 public:
  GlobalMemory(const void* bytes, SIZE_T size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {
    if (memory_ == nullptr) return;
    const GlobalLockGuard locked(memory_);
    if (locked.data() == nullptr) return;
    std::memcpy(locked.data(), bytes, size);
    copied_ = true;
  }
  GlobalMemory(const GlobalMemory&) = delete;
  GlobalMemory& operator=(const GlobalMemory&) = delete;
  ~GlobalMemory() {
    if (memory_ != nullptr) GlobalFree(memory_);
  }

  // SetClipboardData with the copy; the clipboard owns the memory once it succeeded.
  bool place_on_clipboard(UINT format) {
    if (!copied_ || SetClipboardData(format, memory_) == nullptr) return false;
    memory_ = nullptr;
    return true;
  }

 private:
  HGLOBAL memory_;
  bool copied_ = false;
};

}  // namespace sh::win32

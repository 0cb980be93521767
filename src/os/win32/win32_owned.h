#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace sh::win32 {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel object's handle, closed when it goes; null is none.
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// A file handle from CreateFileW, whose failure value is INVALID_HANDLE_VALUE rather than null.
inline OwnedHandle owned_file(HANDLE handle) {
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct ServiceHandleCloser {
  void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using OwnedServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

struct LocalMemoryFree {
  void operator()(void* memory) const { LocalFree(memory); }
};
// Memory that the system allocated with LocalAlloc for the caller.
template <class T>
using LocalMemory = std::unique_ptr<T, LocalMemoryFree>;

}  // namespace sh::win32

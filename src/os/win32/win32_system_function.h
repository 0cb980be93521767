#pragma once

#include <windows.h>

namespace sh::win32 {

// A function of a system DLL the process has loaded, looked up at run time; null when this
// Windows lacks it. Every call newer than the oldest Windows 10 (version 1507) goes through here
// rather than the import table, so that the executable loads on every Windows 10.
template <typename Function>
Function* system_function(const wchar_t* module, const char* name) {
  const HMODULE loaded = GetModuleHandleW(module);
  if (loaded == nullptr) return nullptr;
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(loaded, name)));
}

}  // namespace sh::win32

#pragma once

#include <cstdint>
#include <string>

namespace sh {

// A failed system call. `code` is a Win32 error code (an errno value on Linux), or an HRESULT
// when `is_hresult` is set (0 when the failure has no system code). `message` is the system's
// own message for the code, as the system gives it (possibly with trailing line breaks), or the
// description of a failure that has no code.
struct OsError {
  std::uint32_t code = 0;
  bool is_hresult = false;
  std::string message;
  // The system itself reported code 0 (a call that failed without setting an error): the code
  // is then shown like any other, not taken for a failure without code.
  bool is_system_code_zero = false;

  bool has_code() const { return code != 0 || is_hresult || is_system_code_zero; }
};

}  // namespace sh

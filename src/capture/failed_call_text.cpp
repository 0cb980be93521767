#include "capture/failed_call_text.h"

#include "common/error_text.h"

namespace sh {

std::string failed_call_text(const os::FailedCall& failure) {
  const std::string text = os_error_text(failure.error);
  return failure.call.empty() ? text : failure.call + ": " + text;
}

}  // namespace sh

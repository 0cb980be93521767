#include <cstdio>

#include "os/platform.h"

namespace sh::os {

void write_error_line(std::string_view utf8_text) {
  std::fwrite(utf8_text.data(), 1, utf8_text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace sh::os

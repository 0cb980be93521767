#include <string>
#include <vector>

#include "common/text.h"
#include "helper/session_helper.h"
#include "os/platform.h"

namespace {

int run(const std::vector<std::u16string>& arguments) {
  auto result = sh::run_session_helper(sh::os::make_platform, arguments);
  if (!result) {
    sh::os::write_error_line(result.error());
    return 1;
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 0; i < argc; ++i) {
    const std::wstring_view argument(argv[i]);
    arguments.emplace_back(argument.begin(), argument.end());
  }
  return run(arguments);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(sh::utf8_to_utf16(argv[i]));
  return run(arguments);
}
#endif

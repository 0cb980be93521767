#include "helper/command_line.h"

#include "common/error_text.h"
#include "common/text.h"

namespace sh {
namespace {

#ifdef _WIN32
constexpr char16_t kSeparator = u'\\';
bool is_separator(char16_t c) {
  return c == u'\\' || c == u'/';
}
#else
constexpr char16_t kSeparator = u'/';
bool is_separator(char16_t c) {
  return c == u'/';
}
#endif

char16_t fold_ascii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool equals_ascii_folded(std::u16string_view text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (fold_ascii(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool has_session_helper_switch(const std::vector<std::u16string>& arguments) {
  for (const auto& argument : arguments) {
    if (equals_ascii_folded(argument, u"--session-helper")) return true;
  }
  return false;
}

std::optional<std::u16string> requested_status_path(const std::vector<std::u16string>& arguments) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == u"--status-file") return arguments[i + 1];
  }
  return std::nullopt;
}

std::u16string join_path(std::u16string left, std::u16string_view right) {
  if (!left.empty() && !is_separator(left.back())) left += kSeparator;
  left += right;
  return left;
}

std::filesystem::path path_from_utf16(std::u16string_view units) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    return std::filesystem::path(std::wstring(units.begin(), units.end()));
  } else {
    return std::filesystem::path(utf16_to_utf8_lossy(units));
  }
}

std::expected<StatusPlace, std::string> default_status_place(os::Process& process, std::string helper_user) {
  std::u16string root;
  if (auto program_data = process.environment_variable(u"PROGRAMDATA")) {
    root = std::move(*program_data);
  } else {
    auto temp = process.temp_directory();
    if (!temp) return std::unexpected(io_error_text(temp.error()));
    root = temp->u16string();
  }
  const std::u16string product_folder = join_path(std::move(root), u"Mirovale");
  const std::u16string runtime_folder = join_path(product_folder, u"runtime");
  return StatusPlace{path_from_utf16(join_path(runtime_folder, u"session-helper-status.json")),
                     {path_from_utf16(product_folder), path_from_utf16(runtime_folder)},
                     std::move(helper_user)};
}

}  // namespace sh

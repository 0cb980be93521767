#include "desktop/window_text.h"

#include "common/text.h"

namespace sh {
namespace {

// The class-name buffer: class names are at most 256 units long.
constexpr std::int32_t kClassNameCapacity = 256;

}  // namespace

std::string handle_id(os::WindowHandle window) {
  return std::to_string(window);
}

std::optional<std::string> read_window_title(os::Windowing& windowing, os::WindowHandle window) {
  const std::int32_t length = windowing.window_text_length(window);
  if (length <= 0) return std::nullopt;
  const std::u16string units = windowing.window_text(window, length + 1);
  if (units.empty()) return std::nullopt;
  return system_text(units);
}

std::optional<std::string> read_class_name(os::Windowing& windowing, os::WindowHandle window) {
  const std::u16string units = windowing.class_name(window, kClassNameCapacity);
  if (units.empty()) return std::nullopt;
  return system_text(units);
}

}  // namespace sh

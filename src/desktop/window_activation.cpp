#include "desktop/window_activation.h"

#include <nlohmann/json.hpp>

#include "desktop/window_lookup.h"
#include "desktop/window_text.h"

namespace sh {
namespace {

constexpr std::int32_t kShowRestore = 9;  // SW_RESTORE

}  // namespace

JsonReply activate_window(os::Windowing& windowing, const std::optional<std::string>& window_id,
                          const std::optional<std::string>& title_query) {
  const auto found = find_window(windowing, window_id, title_query);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected("Window not found");
  const os::WindowHandle window = (*found)->handle;
  windowing.show_window_async(window, kShowRestore);
  const std::uint32_t process_id = windowing.window_process_id(window);
  const bool activated = windowing.set_foreground_window(window);
  return nlohmann::json{{"ok", activated}, {"windowId", handle_id(window)}, {"processId", process_id}};
}

}  // namespace sh

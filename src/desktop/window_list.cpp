#include "desktop/window_list.h"

#include <nlohmann/json.hpp>

#include "common/json_or_null.h"
#include "desktop/rect_json.h"
#include "desktop/session_state.h"
#include "desktop/window_enumeration.h"
#include "desktop/window_text.h"

namespace sh {

nlohmann::json window_record(os::Windowing& windowing, const WindowEntry& entry, bool is_foreground) {
  return nlohmann::json{{"id", handle_id(entry.handle)},
                        {"title", json_or_null(read_window_title(windowing, entry.handle))},
                        {"processId", entry.process_id},
                        {"processName", nullptr},
                        {"className", json_or_null(read_class_name(windowing, entry.handle))},
                        {"isForeground", is_foreground},
                        {"bounds", rect_json(entry.bounds)}};
}

JsonReply list_windows(os::Windowing& windowing) {
  const os::WindowHandle foreground = windowing.foreground_window();
  auto entries = enumerate_windows(windowing);
  if (!entries) return std::unexpected(entries.error());
  auto windows = nlohmann::json::array();
  for (const WindowEntry& entry : *entries) {
    windows.push_back(window_record(windowing, entry, entry.handle == foreground));
  }
  nlohmann::json reply = session_members();
  reply["windows"] = std::move(windows);
  return reply;
}

}  // namespace sh

#include "desktop/session_state.h"

#include <nlohmann/json.hpp>

#include "common/json_or_null.h"
#include "desktop/window_text.h"

namespace sh {

nlohmann::json session_state(os::Windowing& windowing) {
  return session_state_of(windowing, windowing.foreground_window());
}

nlohmann::json session_state_of(os::Windowing& windowing, os::WindowHandle foreground) {
  nlohmann::json state = session_members();
  state["foregroundWindowId"] = nullptr;
  state["foregroundTitle"] = nullptr;
  if (foreground != 0) {
    state["foregroundWindowId"] = handle_id(foreground);
    state["foregroundTitle"] = json_or_null(read_window_title(windowing, foreground));
  }
  return state;
}

nlohmann::json session_members() {
  return nlohmann::json{{"inputDesktop", nullptr}, {"sessionLocked", nullptr}};
}

}  // namespace sh

#include <optional>

#include <nlohmann/json.hpp>

#include "desktop/window_lookup.h"
#include "ui/automation_session.h"
#include "ui/element_record.h"
#include "ui/inspection_reply.h"
#include "ui/ui_inspection.h"

namespace sh {
namespace {

nlohmann::json point_members(Point point) {
  return nlohmann::json{{"x", point.x}, {"y", point.y}};
}

std::optional<nlohmann::json> ui_at_point_by_automation(os::Windowing& windowing, os::Automation& automation,
                                                        Point point, os::WindowHandle point_window,
                                                        os::WindowHandle target) {
  if (any_window_hung(windowing, {target, point_window})) return std::nullopt;
  auto session = open_automation(automation);
  if (!session) return std::nullopt;

  OwnedElement point_element = session->element_from_point(point);
  if (!point_element) point_element = session->element_from_handle(target);
  if (!point_element) return std::nullopt;
  OwnedElement window_element = session->element_from_handle(target);
  if (!window_element) window_element = point_element->add_reference();

  const os::WindowHandle focus = point_element->cached_native_window_handle().value_or(0);
  nlohmann::json reply = point_members(point);
  reply["element"] = element_record(*point_element, target, focus);
  reply["windowElement"] = element_record(*window_element, target, focus);
  add_automation_answer_members(reply);
  return reply;
}

nlohmann::json ui_at_point_by_windows(os::Windowing& windowing, Point point, os::WindowHandle point_window,
                                      os::WindowHandle target) {
  // The window at the point describes the element only when it lies in the target.
  const bool inside_target =
      point_window != 0 && (windowing.is_child(target, point_window) || point_window == target);
  const os::WindowHandle focus = inside_target ? point_window : target;
  nlohmann::json reply = point_members(point);
  reply["element"] = window_element_record(windowing, focus, target, focus);
  reply["windowElement"] = window_element_record(windowing, target, target, focus);
  add_window_answer_members(reply, windowing, target, focus);
  return reply;
}

// The window a request without a listed match is about: the top-level window at the point
// (the point window itself when it has none), else the foreground window.
os::WindowHandle fallback_target(os::Windowing& windowing, os::WindowHandle point_window) {
  if (point_window == 0) return windowing.foreground_window();
  const os::WindowHandle root = windowing.root_ancestor(point_window);
  return root != 0 ? root : point_window;
}

}  // namespace

JsonReply ui_at_point(os::Windowing& windowing, os::Automation& automation, std::int32_t x, std::int32_t y,
                      const std::optional<std::string>& window_id,
                      const std::optional<std::string>& title_query) {
  const Point point{x, y};
  // Taken first, before the look-up can take time during which the desktop changes.
  const os::WindowHandle point_window = windowing.window_from_point(point);
  const auto found = find_window(windowing, window_id, title_query);
  if (!found) return std::unexpected(found.error());
  const os::WindowHandle target = *found ? (*found)->handle : fallback_target(windowing, point_window);
  if (target == 0) return std::unexpected("Window not found");
  if (auto reply = ui_at_point_by_automation(windowing, automation, point, point_window, target)) {
    return std::move(*reply);
  }
  return ui_at_point_by_windows(windowing, point, point_window, target);
}

}  // namespace sh

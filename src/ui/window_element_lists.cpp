#include "ui/window_element_lists.h"

#include <nlohmann/json.hpp>

#include "ui/element_record.h"

namespace sh {

nlohmann::json child_window_records(os::Windowing& windowing, os::WindowHandle target,
                                    os::WindowHandle focus) {
  nlohmann::json records = nlohmann::json::array();
  if (target == 0) return records;
  windowing.enumerate_children(target, [&](os::WindowHandle child) {
    if (records.size() >= kMaxChildRecords) return false;
    if (!windowing.is_visible(child)) return true;
    if (const auto rect = windowing.window_rect(child); rect && (rect->width() <= 0 || rect->height() <= 0)) {
      return true;
    }
    records.push_back(window_element_record(windowing, child, target, focus));
    return true;
  });
  return records;
}

nlohmann::json ancestor_records(os::Windowing& windowing, os::WindowHandle focus, os::WindowHandle target) {
  nlohmann::json records = nlohmann::json::array();
  if (focus == 0) return records;
  const os::WindowHandle root = windowing.root_ancestor(focus);
  if (root != 0 && root != target && root != focus) {
    records.push_back(window_element_record(windowing, root, target, focus));
  } else if (target != 0 && target != focus) {
    records.push_back(window_element_record(windowing, target, target, focus));
  }
  return records;
}

}  // namespace sh

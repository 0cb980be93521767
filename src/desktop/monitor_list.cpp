#include "desktop/monitor_list.h"

#include <nlohmann/json.hpp>

#include "common/json_or_null.h"
#include "desktop/monitor_enumeration.h"
#include "desktop/rect_json.h"

namespace sh {

nlohmann::json monitor_record(const MonitorEntry& entry) {
  return nlohmann::json{{"id", entry.id},
                        {"deviceName", json_or_null(entry.device_name)},
                        {"isPrimary", entry.is_primary},
                        {"bounds", rect_json(entry.bounds)},
                        {"workArea", rect_json(entry.work_area)}};
}

JsonReply list_monitors(os::Displays& displays) {
  auto entries = enumerate_monitors(displays);
  if (!entries) return std::unexpected(entries.error());
  auto monitors = nlohmann::json::array();
  for (const MonitorEntry& entry : *entries) monitors.push_back(monitor_record(entry));
  return nlohmann::json{{"monitors", std::move(monitors)}};
}

}  // namespace sh

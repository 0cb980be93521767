#include "helper/reply/image_json.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "common/compact_json.h"
#include "common/json_or_null.h"

namespace sh {
namespace {

struct TargetMembers {
  nlohmann::json& members;

  void operator()(const DesktopTarget&) const {
    members["windowId"] = nullptr;
    members["processId"] = 0;
    members["title"] = nullptr;
  }
  void operator()(const MonitorTarget& monitor) const {
    members["monitorId"] = monitor.id;
    members["deviceName"] = json_or_null(monitor.device_name);
    members["title"] = json_or_null(monitor.device_name);
  }
  void operator()(const WindowTarget& window) const {
    members["windowId"] = window.id;
    members["processId"] = window.process_id;
    members["title"] = json_or_null(window.title);
  }
};

std::string_view mode(const TargetIdentity& target) {
  if (std::holds_alternative<MonitorTarget>(target)) return "monitor";
  if (std::holds_alternative<WindowTarget>(target)) return "window";
  return "desktop";
}

}  // namespace

ImageJson image_json(const CapturedImage& image, const std::optional<PreviewStamp>& preview) {
  nlohmann::json members = {
      {"mimeType", "image/jpeg"},
      {"width", image.area.width},
      {"height", image.area.height},
      {"encodedWidth", image.jpeg.width},
      {"encodedHeight", image.jpeg.height},
      {"left", image.area.x},
      {"top", image.area.y},
      {"mode", std::string(mode(image.target))},
      {"captureMethod", image.technique},
      {"inputDesktop", nullptr},
      {"sessionLocked", nullptr},
  };
  std::visit(TargetMembers{members}, image.target);
  if (preview) {
    members["previewSequence"] = preview->sequence;
    members["capturedAt"] = preview->captured_at;
    members["previewCached"] = preview->cached;
  }
  auto [head, tail] = compact_json_around(members, "base64");
  return ImageJson{std::move(head), std::move(tail)};
}

}  // namespace sh

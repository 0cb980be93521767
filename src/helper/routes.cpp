#include "helper/routes.h"

#include "capture/capture_endpoints.h"
#include "desktop/monitor_list.h"
#include "desktop/session_state.h"
#include "desktop/window_activation.h"
#include "desktop/window_list.h"
#include "helper/route_handlers.h"
#include "http/json_text_reply.h"
#include "http/websocket_upgrade.h"
#include "input/key_press.h"
#include "input/pointer_workers.h"
#include "input/text_entry.h"
#include "preview/preview_cache.h"
#include "preview/preview_stream.h"
#include "ui/ui_inspection.h"

namespace sh {
namespace {

void register_desktop_query_routes(Router& router, os::Platform& platform) {
  router.add(RouteMethod::get, "/windows",
             json_get_handler([&platform] { return list_windows(platform.windowing); }));
  router.add(RouteMethod::get, "/monitors",
             json_get_handler([&platform] { return list_monitors(platform.displays); }));
  router.add(RouteMethod::get, "/state",
             json_get_handler([&platform] { return JsonReply(session_state(platform.windowing)); }));
}

void register_focused_ui_route(Router& router, os::Platform& platform) {
  router.add(RouteMethod::get, "/focused-ui", json_get_handler([&platform] {
               return JsonReply(focused_ui(platform.windowing, platform.automation));
             }));
}

void register_capture_screen_route(Router& router, CaptureSources& capture) {
  router.add(RouteMethod::get, "/capture-screen",
             json_get_handler([&capture] { return capture_screen(capture); }));
}

void register_window_and_monitor_capture_routes(Router& router, CaptureSources& capture) {
  router.add(RouteMethod::post, "/capture-window",
             json_post_handler<WindowRequest>([&capture](const WindowRequest& request) {
               return capture_window(capture, request.window_id, request.title_query);
             }));
  router.add(RouteMethod::post, "/capture-monitor",
             json_post_handler<MonitorRequest>([&capture](const MonitorRequest& request) {
               return capture_monitor(capture, request.monitor_id);
             }));
}

void register_preview_routes(Router& router, PreviewCache& preview, PreviewStreams& streams) {
  router.add(RouteMethod::post, "/capture-screen-preview",
             json_post_handler<PreviewRequest>([&preview](const PreviewRequest& request) {
               return capture_screen_preview(preview, request.max_width, request.quality,
                                             request.interval_ms);
             }));
  // The query's settings hold only until the session starts, which restores the defaults.
  router.add(RouteMethod::get, "/preview-stream", [&preview, &streams](const HttpRequest& request) {
    if (auto refusal = websocket_upgrade_refusal(request)) return std::move(*refusal);
    auto takeover = streams.takeover();
    if (!takeover) return plain_text_reply(503, "Service Unavailable: too many preview streams are open");
    const PreviewQuery query = preview_query(request.query);
    preview.update_preview_settings(query.max_width, query.quality, query.interval_ms);
    return HttpReply{.takeover = std::move(takeover)};
  });
}

void register_window_ui_route(Router& router, os::Platform& platform) {
  router.add(RouteMethod::post, "/window-ui",
             json_post_handler<WindowRequest>([&platform](const WindowRequest& request) {
               return window_ui(platform.windowing, platform.automation, request.window_id,
                                request.title_query);
             }));
}

void register_ui_at_point_route(Router& router, os::Platform& platform) {
  router.add(RouteMethod::post, "/ui-at-point",
             json_post_handler<PointRequest>([&platform](const PointRequest& request) {
               return ui_at_point(platform.windowing, platform.automation, request.x, request.y,
                                  request.window_id, request.title_query);
             }));
}

void register_activation_route(Router& router, os::Platform& platform) {
  router.add(RouteMethod::post, "/activate-window",
             json_post_handler<WindowRequest>([&platform](const WindowRequest& request) {
               return activate_window(platform.windowing, request.window_id, request.title_query);
             }));
}

void register_input_routes(Router& router, os::Platform& platform, ClipboardPaste& paste) {
  router.add(RouteMethod::post, "/click",
             json_post_handler<ClickRequest>([&platform](const ClickRequest& request) {
               return pointer_click(platform, {request.x, request.y}, request.button.value_or("left"),
                                    request.double_click.value_or(false));
             }));
  router.add(RouteMethod::post, "/move",
             json_post_handler<MoveRequest>([&platform](const MoveRequest& request) {
               return pointer_move(platform, {request.x, request.y});
             }));
  router.add(
      RouteMethod::post, "/drag", json_post_handler<DragRequest>([&platform](const DragRequest& request) {
        return pointer_drag(platform, {request.start_x, request.start_y}, {request.end_x, request.end_y},
                            request.button.value_or("left"), request.steps);
      }));
  router.add(RouteMethod::post, "/scroll",
             json_post_handler<ScrollRequest>([&platform](const ScrollRequest& request) {
               return pointer_scroll(platform, request.x, request.y, request.delta_y);
             }));
  router.add(RouteMethod::post, "/type",
             json_post_handler<TextRequest>([&platform, &paste](const TextRequest& request) {
               return type_text(platform, paste, request.text);
             }));
  router.add(RouteMethod::post, "/press-key",
             json_post_handler<KeyRequest>([&platform, &paste](const KeyRequest& request) {
               return press_key(platform, paste, request.key);
             }));
}

}  // namespace

void register_routes(Router& router, os::Platform& platform, HelperState& state, const StatusInfo& status) {
  router.add(RouteMethod::get, "/healthz", [text = StatusText(platform.clock, status)](const HttpRequest&) {
    return json_text_reply(HttpBody(text.head(), text.tail_now()));
  });
  register_desktop_query_routes(router, platform);
  register_focused_ui_route(router, platform);
  register_capture_screen_route(router, state.capture);
  register_preview_routes(router, state.preview, state.preview_streams);
  register_window_ui_route(router, platform);
  register_window_and_monitor_capture_routes(router, state.capture);
  register_activation_route(router, platform);
  register_ui_at_point_route(router, platform);
  register_input_routes(router, platform, state.paste);
}

}  // namespace sh

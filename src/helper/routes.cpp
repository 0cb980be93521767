#include "helper/routes.h"

#include "helper/route_handlers.h"

namespace sh {

void register_routes(Router& router, os::Platform& platform, const StatusInfo& status) {
  router.add(RouteMethod::get, "/healthz", [&platform, status](const HttpRequest&) {
    return json_response(status_json(platform.process, status));
  });
}

}  // namespace sh

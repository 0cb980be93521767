#include "http/router.h"

namespace sh {

void Router::add(RouteMethod method, std::string path, Handler handler) {
  routes_.push_back(Route{method, std::move(path), std::move(handler)});
}

const Router::Route* Router::find(std::string_view path) const {
  for (const Route& route : routes_) {
    if (route.path == path) return &route;
  }
  return nullptr;
}

bool Router::allows(const Route& route, std::string_view method) {
  if (route.method == RouteMethod::post) return method == "POST";
  return method == "GET" || method == "HEAD";
}

std::string_view Router::allow_header(const Route& route) {
  return route.method == RouteMethod::post ? "POST" : "GET,HEAD";
}

HttpReply Router::dispatch(const Route* route, const HttpRequest& request) {
  if (route == nullptr) return HttpReply{.status = 404};
  if (!allows(*route, request.method)) {
    return HttpReply{.status = 405, .headers = {{"Allow", std::string(allow_header(*route))}}};
  }
  return route->handler(request);
}

}  // namespace sh

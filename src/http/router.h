#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_message.h"

namespace sh {

enum class RouteMethod { get, post };

// The route table: exact paths, one method each; a GET route also answers HEAD.
class Router {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  void add(RouteMethod method, std::string path, Handler handler);

  struct Route {
    RouteMethod method;
    std::string path;
    Handler handler;
  };
  // The route for a path, or null.
  const Route* find(std::string_view path) const;
  // Whether a route answers a method (GET routes answer HEAD too).
  static bool allows(const Route& route, std::string_view method);
  // Whether the route reads a request body: POST routes read their record; GET routes read none.
  static bool reads_body(const Route& route) { return route.method == RouteMethod::post; }
  // The Allow header value of a route.
  static std::string_view allow_header(const Route& route);
  // Routes a request: the handler's reply, 404 with an empty body, or 405 with Allow.
  HttpReply dispatch(const HttpRequest& request) const { return dispatch(find(request.path), request); }
  // The same for the route already found for the request's path (null for none).
  static HttpReply dispatch(const Route* route, const HttpRequest& request);

  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

}  // namespace sh

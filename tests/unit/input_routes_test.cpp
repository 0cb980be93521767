#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "helper/routes.h"
#include "http/router.h"
#include "input_fixture.h"
#include "support/route_requests.h"

namespace sh::testing {
namespace {

using Events = std::vector<sim::SimEvent>;

class InputRoutesTest : public ::testing::Test {
 protected:
  InputRoutesTest() {
    sim_->desktop().windows.monitors = {full_hd_primary_monitor()};
    register_routes(router_, sim_->platform(), state_, StatusInfo{});
  }

  HttpReply post(std::string path, std::string body) {
    return router_.dispatch(post_request(std::move(path), std::move(body)));
  }
  const std::vector<sim::SimEvent>& log() { return sim_->desktop().input.log; }

  std::unique_ptr<sim::SimPlatform> sim_ = make_sim_platform();
  HelperState state_{sim_->platform()};
  Router router_;
};

TEST_F(InputRoutesTest, TheInputRoutesCloseTheTableInItsOrder) {
  const auto& routes = router_.routes();
  ASSERT_GE(routes.size(), 6u);
  std::vector<std::string> last_six;
  for (auto route = routes.end() - 6; route != routes.end(); ++route) {
    EXPECT_EQ(route->method, RouteMethod::post);
    last_six.push_back(route->path);
  }
  EXPECT_EQ(last_six,
            (std::vector<std::string>{"/click", "/move", "/drag", "/scroll", "/type", "/press-key"}));
}

TEST_F(InputRoutesTest, RequestsReachTheirWorkersAndRepliesAreCompactAndOrdered) {
  struct Case {
    std::string path;
    std::string request;
    std::string reply;
  };
  const Case cases[] = {
      {"/click", R"({"x":10,"y":20,"button":"RIGHT"})",
       R"({"button":"right","doubleClick":false,"native":true,"ok":true,"x":10,"y":20})"},
      {"/click", R"([5,6,null,false])",
       R"({"button":"left","doubleClick":false,"native":true,"ok":true,"x":5,"y":6})"},
      {"/move", R"({"x":-3,"y":4})", R"({"native":true,"ok":true,"x":-3,"y":4})"},
      {"/drag", R"({"startX":0,"startY":0,"endX":3,"endY":0,"steps":2})",
       R"({"button":"left","endX":3,"endY":0,"native":true,"ok":true,"startX":0,"startY":0,"steps":2})"},
      {"/scroll", R"({"x":5,"deltaY":25})", R"({"deltaY":25,"native":true,"ok":true,"x":5,"y":null})"},
      {"/type", R"({"text":"H\u00e9"})", R"({"length":2,"method":"unicode_input","native":true,"ok":true})"},
      {"/press-key", R"({"key":" Ctrl + A"})", R"({"chord":true,"key":" Ctrl + A","native":true,"ok":true})"},
      {"/press-key", R"({"key":"super+a"})", R"({"error":"Unsupported key modifier: super","ok":false})"},
  };
  for (const Case& c : cases) {
    const HttpReply reply = post(c.path, c.request);
    EXPECT_EQ(reply.status, 200u) << c.path << " " << c.request;
    EXPECT_EQ(reply.body, c.reply) << c.path << " " << c.request;
  }
}

TEST_F(InputRoutesTest, AWorkerFailureArrivesInTheEnvelope) {
  sim_->desktop().input.fail_input_at = 1;
  const HttpReply reply = post("/scroll", R"({"deltaY":1})");
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.body, R"({"error":"SendInput sent 0 of 1 events","ok":false})");
}

TEST_F(InputRoutesTest, ARejectedBodyReachesNoWorker) {
  EXPECT_EQ(post("/move", R"({"x":1})").status, 422u);
  EXPECT_EQ(router_.dispatch(post_request("/type", R"({"text":"a"})", "text/plain")).status, 415u);
  EXPECT_EQ(log(), Events{});
}

TEST_F(InputRoutesTest, ADoubleClickPausesOnTheClock) {
  const auto started = sim_->clock().monotonic_time();
  const HttpReply reply = post("/click", R"({"x":1,"y":2,"doubleClick":true})");
  EXPECT_EQ(reply.body, R"({"button":"left","doubleClick":true,"native":true,"ok":true,"x":1,"y":2})");
  EXPECT_EQ(sim_->clock().monotonic_time() - started, std::chrono::milliseconds(60));
  EXPECT_EQ(log().size(), 6u);  // the cursor placement, two clicks of two events, the pause between
}

}  // namespace
}  // namespace sh::testing

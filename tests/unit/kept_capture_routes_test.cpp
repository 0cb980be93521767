#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "capture/image/bgra_frame.h"
#include "capture_fixture.h"
#include "capture_image_checks.h"
#include "helper/routes.h"
#include "http/router.h"
#include "support/route_requests.h"
#include "support/scoped_environment.h"

namespace sh::testing {
namespace {

// The capture routes over one monitor whose duplication shows a picture the test paints.
class KeptCaptureRoutes : public CaptureTest {
 protected:
  KeptCaptureRoutes() {
    desktop().windows.monitors.resize(1);
    show(picture_);
    register_routes(router_, platform(), state_, StatusInfo{});
  }

  // Every acquisition from now on brings `picture` as a new frame that reports `dirty_rows`
  // changed (across the whole width), or reports nothing.
  void show(const Picture& picture, const std::vector<RowRange>& dirty_rows = {}) {
    const auto right = static_cast<std::int32_t>(picture.width);
    const auto bottom = static_cast<std::int32_t>(picture.height);
    desktop().windows.monitors[0].monitor = {0, 0, right, bottom};
    desktop().windows.monitors[0].work = {0, 0, right, bottom};
    duplication_state().idle_outcome = {
        .width = picture.width, .height = picture.height, .pixels = picture.pixels};
    for (const RowRange& rows : dirty_rows) {
      duplication_state().idle_outcome.updates.dirty.push_back(
          {0, static_cast<std::int32_t>(rows.first), right, static_cast<std::int32_t>(rows.end)});
    }
  }
  void dxgi_times_out() { duplication_state().idle_outcome = {.kind = os::AcquireOutcome::timeout}; }

  nlohmann::json dispatch(const HttpRequest& request) {
    const HttpReply reply = router_.dispatch(request);
    EXPECT_EQ(reply.status, 200u);
    return nlohmann::json::parse(reply.body.joined());
  }
  nlohmann::json capture_screen() { return dispatch(get_request("/capture-screen")); }
  // A new preview: the clock is moved past the interval, so the cache captures.
  nlohmann::json preview(std::uint32_t max_width, int quality) {
    platform().clock.sleep_ms(1000);
    return dispatch(post_request("/capture-screen-preview", R"({"maxWidth":)" + std::to_string(max_width) +
                                                                R"(,"quality":)" + std::to_string(quality) +
                                                                R"(,"intervalMs":40})"));
  }
  KeptImageCounts screen_counts() {
    return state_.kept.with_desktop(DesktopImage::screen, [](KeptImage& kept) { return kept.counts(); });
  }
  KeptImageCounts preview_counts() {
    return state_.kept.with_desktop(DesktopImage::preview, [](KeptImage& kept) { return kept.counts(); });
  }

  Picture picture_{200, 76};
  HelperState state_{platform()};
  Router router_;
  ScopedEnvironment force_{"MIROVALE_REMOTE_CAPTURE_FORCE_WGC", std::nullopt};
  ScopedEnvironment backend_{"MIROVALE_REMOTE_CAPTURE_MONITOR_BACKEND", "dxgi"};
};

std::vector<std::uint8_t> reply_jpeg(const nlohmann::json& reply) {
  return decode_base64(reply.value("base64", ""));
}

// One libjpeg compression of `picture` fitted to `max_width` as the desktop's frame is, with a
// restart marker after every block row.
std::vector<std::uint8_t> full_encode(const Picture& picture, std::optional<std::uint32_t> max_width,
                                      int quality) {
  const auto fitted = fit_frame(std::span<const std::uint8_t>(picture.pixels), picture.width, picture.height,
                                "", max_width, "");
  EXPECT_TRUE(fitted.has_value());
  return compress_with_restarts(fitted->pixels, fitted->width, fitted->height, quality,
                                (fitted->width + 7) / 8);
}

// Each step changes the picture (or the request) and asks again: the reply is byte for byte the
// full encode of what the desktop shows, and only a step that changes nothing is answered with
// the last text. 200 x 76: ten strips, the last of 4 rows, blocks that do not fill the width.
TEST_F(KeptCaptureRoutes, AReplyIsTheFullEncodeOfTheDesktopWhateverChanged) {
  struct Step {
    std::string_view change;
    std::function<void(Picture&)> apply;
    // The preview at this width and quality; GET /capture-screen (quality 85) when none.
    std::optional<std::pair<std::uint32_t, int>> preview;
    bool unchanged = false;
  };
  const Step steps[] = {
      {"the first image", [](Picture&) {}},
      {"nothing", [](Picture&) {}, std::nullopt, true},
      {"one pixel in the first row", [](Picture& p) { p.paint(0, 0, 7); }},
      {"one pixel at the end of the last row", [](Picture& p) { p.paint(199, 75, 7); }},
      {"a band across a strip boundary",
       [](Picture& p) {
         p.paint_rows({6, 10}, 200);
       }},
      {"the whole frame", [](Picture& p) { p = Picture(200, 76, 2); }},
      {"the size", [](Picture& p) { p = Picture(216, 80, 2); }},
      {"nothing at the new size", [](Picture&) {}, std::nullopt, true},
      {"the first preview", [](Picture&) {}, std::pair{1280u, 60}},
      {"the preview's quality", [](Picture&) {}, std::pair{1280u, 61}},
      {"nothing in the preview", [](Picture&) {}, std::pair{1280u, 61}, true},
  };
  for (const Step& step : steps) {
    step.apply(picture_);
    show(picture_);
    const KeptImageCounts before = step.preview ? preview_counts() : screen_counts();
    const nlohmann::json reply =
        step.preview ? preview(step.preview->first, step.preview->second) : capture_screen();
    ASSERT_EQ(reply.value("captureMethod", ""), "monitor_dxgi") << step.change << reply;
    EXPECT_TRUE(reply_jpeg(reply) ==
                full_encode(picture_, step.preview ? std::optional(step.preview->first) : std::nullopt,
                            step.preview ? step.preview->second : 85))
        << step.change;
    const KeptImageCounts after = step.preview ? preview_counts() : screen_counts();
    EXPECT_EQ(after.unchanged_images - before.unchanged_images, step.unchanged ? 1u : 0u) << step.change;
    EXPECT_EQ(after.encoded_images - before.encoded_images, step.unchanged ? 0u : 1u) << step.change;
  }
}

// A preview of 400 x 150 fitted to 320 x 120 by nearest neighbours: a change of one pixel in a
// row the scaling takes moves one row of the scaled image; the reply follows it exactly.
TEST_F(KeptCaptureRoutes, AScaledPreviewFollowsAOnePixelChangeOfAScaledRow) {
  picture_ = Picture(400, 150);
  show(picture_);
  ASSERT_TRUE(reply_jpeg(preview(320, 60)) == full_encode(picture_, 320, 60));
  const Picture before = picture_;
  picture_.paint(101, 101, 3);
  ASSERT_FALSE(full_encode(picture_, 320, 60) == full_encode(before, 320, 60)) << "a row the scaling takes";
  show(picture_);
  const nlohmann::json reply = preview(320, 60);
  EXPECT_EQ(reply.value("width", 0), 320);
  EXPECT_TRUE(reply_jpeg(reply) == full_encode(picture_, 320, 60));
}

// A time-out answers the session's cached frame again: the last JPEG and text are the reply, no
// pixel is mapped or hashed. Another width or quality of the same frame, or the helper's own
// window painted on it, is encoded anew.
TEST_F(KeptCaptureRoutes, TheSameFrameTwiceReusesTheLastTextUnlessItsEncodingDiffers) {
  picture_ = Picture(400, 150);
  show(picture_);
  const nlohmann::json first = capture_screen();
  dxgi_times_out();
  const std::uint32_t maps = duplication_state().maps;

  const nlohmann::json again = capture_screen();
  EXPECT_EQ(again.value("base64", ""), first.value("base64", ""));
  EXPECT_EQ(screen_counts().repeated_frames, 1u);
  EXPECT_EQ(duplication_state().maps, maps);

  struct Case {
    std::string_view change;
    std::uint32_t max_width;
    int quality;
    bool repeated;
  };
  const Case cases[] = {
      {"the first preview", 1280, 60, false},     {"the same preview", 1280, 60, true},
      {"another quality", 1280, 70, false},       {"another width", 320, 70, false},
      {"the same narrow preview", 320, 70, true},
  };
  for (const Case& c : cases) {
    const std::uint64_t repeated = preview_counts().repeated_frames;
    const nlohmann::json reply = preview(c.max_width, c.quality);
    EXPECT_TRUE(reply_jpeg(reply) == full_encode(picture_, c.max_width, c.quality)) << c.change;
    EXPECT_EQ(preview_counts().repeated_frames - repeated, c.repeated ? 1u : 0u) << c.change;
  }
  EXPECT_EQ(duplication_state().maps, maps);

  add_own_remote_desktop_window({20, 20, 60, 40});
  const nlohmann::json masked = capture_screen();
  EXPECT_EQ(screen_counts().repeated_frames, 1u) << "a painted frame is another frame";
  Picture painted = picture_;
  for (std::uint32_t y = 20; y < 40; ++y) {
    for (std::uint32_t x = 20; x < 60; ++x) painted.paint(x, y, 0);
  }
  EXPECT_TRUE(reply_jpeg(masked) == full_encode(painted, std::nullopt, 85));
}

// The rows a frame reports changed are the only ones hashed, when the target's last image was of
// the duplication's frame just before: a change the report leaves out stays out until its strip
// is hashed again, a reported strip that did not change is not compressed, and a target that
// missed a frame hashes everything. 200 x 80: ten strips.
TEST_F(KeptCaptureRoutes, ReportedRowsAreHashedAloneOnlyAfterTheFrameJustBefore) {
  struct Step {
    std::string_view change;
    std::function<void(Picture&)> apply;
    std::vector<RowRange> reported;
    bool preview = false;  // captured for the preview, not for GET /capture-screen
    // Whether the screen's image shows the whole change afterwards, or only the reported rows.
    bool shows_every_change = true;
  };
  const Step steps[] = {
      {"the first image, nothing reported", [](Picture&) {}, {}},
      {"rows 30 to 33 reported, rows 60 and 61 changed as well",
       [](Picture& p) {
         p.paint_rows({30, 34}, 9);
         p.paint_rows({60, 62}, 9);
       },
       {{28, 36}},
       false,
       false},
      {"every row reported, none changed", [](Picture&) {}, {{0, 80}}},
      {"rows 10 to 12 changed, captured for the preview",
       [](Picture& p) {
         p.paint_rows({10, 13}, 50);
       },
       {{10, 13}},
       true},
      {"rows 50 to 52 changed: the screen missed a frame",
       [](Picture& p) {
         p.paint_rows({50, 53}, 90);
       },
       {{50, 53}}},
  };
  picture_ = Picture(200, 80);
  Picture shown = picture_;
  for (const Step& step : steps) {
    step.apply(picture_);
    show(picture_, step.reported);
    if (step.preview) {
      EXPECT_TRUE(reply_jpeg(preview(1280, 60)) == full_encode(picture_, std::nullopt, 60)) << step.change;
      continue;
    }
    if (step.shows_every_change) {
      shown = picture_;
    } else {
      for (const RowRange& rows : step.reported)
        std::copy_n(picture_.pixels.begin() + rows.first * 800, (rows.end - rows.first) * 800,
                    shown.pixels.begin() + rows.first * 800);
    }
    EXPECT_TRUE(reply_jpeg(capture_screen()) == full_encode(shown, std::nullopt, 85)) << step.change;
  }
}

// The preview refresher's round on a desktop that did not change stores nothing new: the
// cached frame again reuses the text and its fingerprint.
TEST_F(KeptCaptureRoutes, AnUnchangedPreviewIsNotStoredAgain) {
  const nlohmann::json first = preview(1280, 60);
  show(picture_);
  const nlohmann::json same_pixels = preview(1280, 60);
  dxgi_times_out();
  const nlohmann::json same_frame = preview(1280, 60);
  EXPECT_EQ(same_pixels.value("previewSequence", 0u), first.value("previewSequence", 0u));
  EXPECT_EQ(same_frame.value("previewSequence", 0u), first.value("previewSequence", 0u));
  EXPECT_EQ(same_frame.value("previewCached", false), true);
  EXPECT_EQ(preview_counts().unchanged_images, 1u);
  EXPECT_EQ(preview_counts().repeated_frames, 1u);
}

}  // namespace
}  // namespace sh::testing

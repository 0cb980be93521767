#include "preview_stream_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "desktop_server.h"
#include "support/http_test_client.h"
#include "support/websocket_test_client.h"

namespace sh::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPoll = R"({"intervalMs":40})";

// Keeps the viewer active at an interval of 40 ms, as a viewing page does: a poll of
// POST /capture-screen-preview at once and then every second, on a thread of its own, so that the
// stream's reader never waits for a poll.
class ViewerPoller {
 public:
  explicit ViewerPoller(std::uint16_t port) : port_(port), thread_([this] { run(); }) {}
  ~ViewerPoller() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }
  ViewerPoller(const ViewerPoller&) = delete;
  ViewerPoller& operator=(const ViewerPoller&) = delete;

  // The first failed poll's description, if any.
  std::string failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && failure_.empty()) {
      lock.unlock();
      std::string failed;
      try {
        const auto reply = testing::http_post_json(port_, "/capture-screen-preview", kPoll);
        if (reply.status != 200 || reply.body.find("\"previewSequence\":") == std::string::npos)
          failed = "POST /capture-screen-preview: " + reply.body.substr(0, 300);
      } catch (const std::exception& error) {
        failed = error.what();
      }
      lock.lock();
      failure_ = failed;
      woken_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
    }
  }

  const std::uint16_t port_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;
  std::string failure_;
  std::thread thread_;
};

// The unsigned integer member `name` of a preview message, found from the end: the members
// after `base64` are few, and the base64 text cannot hold a quotation mark.
std::uint64_t tail_member(const std::string& message, std::string_view name) {
  const std::string key = "\"" + std::string(name) + "\":";
  const auto at = message.rfind(key);
  if (at == std::string::npos) throw std::runtime_error("a preview message without " + std::string(name));
  return std::stoull(message.substr(at + key.size(), 24));
}

double unix_ms_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double, std::milli>(since_epoch).count();
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  std::ranges::sort(values);
  const auto rank = static_cast<std::size_t>(std::ceil(share * double(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

struct StreamFigures {
  double mean_previews_per_second = 0;  // messages over the window's length
  double latency_median_ms = 0;
  double latency_p99_ms = 0;
  std::uint64_t previews = 0;
  // Between the capture times of consecutive previews. 1000 / it is the stream's pace, reported
  // as its previews per second: at interval 40 its ceiling is 25 exactly (one capture per interval
  // at most), which a count over the window reaches only when no wake-up of the whole window comes
  // a millisecond late; one late wake-up shifts the rest by that much.
  double period_median_ms = 0;
  std::uint64_t lost = 0;  // sequence numbers that never arrived
};

// Fails unless the first message is a preview of the expected technique and width.
void check_first_preview(const std::string& message, std::string_view capture_method) {
  const auto preview = nlohmann::json::parse(message, nullptr, false);
  if (preview.is_discarded() || preview.value("captureMethod", "") != capture_method ||
      preview.value("encodedWidth", 0) != 1280)
    throw std::runtime_error("unexpected first preview: " +
                             message.substr(message.size() - std::min<std::size_t>(message.size(), 300)));
}

StreamFigures watch_stream(const std::string& program, std::uint32_t width, std::uint32_t height,
                           DesktopMotion motion, std::string_view capture_method, double seconds) {
  const auto server = DesktopServerProcess::start(program, width, height, motion);
  testing::WebSocketTestClient stream(server.port());
  // The session sets the defaults (an interval of 125 ms) before its first message, so the
  // viewer's interval goes in after that message.
  const auto first = stream.next_message();
  if (!first) throw std::runtime_error("no first preview");
  check_first_preview(*first, capture_method);
  ViewerPoller poller(server.port());

  const auto warm_until = Clock::now() + std::chrono::seconds(1);
  while (Clock::now() < warm_until) {
    if (!stream.next_message(
            std::chrono::duration_cast<std::chrono::milliseconds>(warm_until - Clock::now())))
      break;
  }

  StreamFigures figures;
  std::vector<double> latencies;
  std::vector<double> periods;
  std::uint64_t previous_sequence = 0;
  std::uint64_t previous_capture = 0;
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    const auto message = stream.next_message(std::max(left, std::chrono::milliseconds(1)));
    if (!message) break;
    const double received_at = unix_ms_now();
    const std::uint64_t sequence = tail_member(*message, "previewSequence");
    const std::uint64_t captured_at = tail_member(*message, "capturedAt");
    latencies.push_back(received_at - double(captured_at));
    if (previous_capture != 0) periods.push_back(double(captured_at) - double(previous_capture));
    previous_capture = captured_at;
    if (previous_sequence != 0 && sequence > previous_sequence + 1)
      figures.lost += sequence - previous_sequence - 1;
    previous_sequence = std::max(previous_sequence, sequence);
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (const std::string failed = poller.failure(); !failed.empty()) throw std::runtime_error(failed);
  figures.previews = latencies.size();
  figures.mean_previews_per_second = double(latencies.size()) / elapsed;
  figures.latency_median_ms = percentile(latencies, 0.5);
  figures.latency_p99_ms = percentile(latencies, 0.99);
  figures.period_median_ms = percentile(periods, 0.5);
  return figures;
}

}  // namespace

nlohmann::json preview_stream_figures(const std::string& program, std::uint32_t width, std::uint32_t height,
                                      double seconds) {
  nlohmann::json report = {{"preview_seconds", seconds}};
  const std::string size = height == 2160 ? "4k" : std::to_string(height) + "p";
  const struct {
    DesktopMotion motion;
    std::string_view capture_method;
    std::string prefix;
  } paths[] = {{DesktopMotion::moving, "monitor_dxgi", "preview"},
               {DesktopMotion::moving_gdi, "desktop_jpeg_native_preview", "preview_gdi"}};
  for (const auto& path : paths) {
    const StreamFigures figures =
        watch_stream(program, width, height, path.motion, path.capture_method, seconds);
    const std::string name = path.prefix + "_";
    report[name + "fps_" + size] = figures.period_median_ms > 0 ? 1000.0 / figures.period_median_ms : 0.0;
    report[name + "mean_fps_" + size] = figures.mean_previews_per_second;
    report[name + "latency_ms_" + size + "_median"] = figures.latency_median_ms;
    report[name + "latency_ms_" + size + "_p99"] = figures.latency_p99_ms;
    report[name + "period_ms_" + size + "_median"] = figures.period_median_ms;
    report[name + "messages_" + size] = figures.previews;
    report[name + "lost_" + size] = figures.lost;
  }
  return report;
}

}  // namespace sh::bench

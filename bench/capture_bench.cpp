// Speed of the capture reply path: a BGRA frame to the compact JSON reply body, and its parts;
// GET /capture-screen over loopback on a simulated desktop served by a child process; and that
// server's resident memory over many captures. The live preview: one preview of a changing
// desktop in process, and the preview stream of a server child. Run through scripts/bench, which
// sets the same work beside Python and Pillow.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "capture/captured_image.h"
#include "capture/image/jpeg_encoder.h"
#include "capture/image/rgb_image.h"
#include "capture/image/triangle_resize.h"
#include "capture/kept_image.h"
#include "common/base64.h"
#include "common/compact_json.h"
#include "desktop_image.h"
#include "desktop_server.h"
#include "helper/reply/http_reply.h"
#include "helper/state/helper_state.h"
#include "loopback_client.h"
#include "preview_stream_run.h"
#include "simulated_desktop.h"
#include "support/reference_jpeg.h"

namespace sh::bench {
namespace {

constexpr std::size_t kMemberBytes = 4 * 1024 * 1024;

const std::vector<std::uint8_t>& desktop(std::uint32_t width, std::uint32_t height) {
  static std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> images;
  auto [it, added] = images.try_emplace({width, height});
  if (added) it->second = desktop_like_bgra(width, height);
  return it->second;
}

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// What a capture endpoint does after the capture when every strip changed: encode the frame as a
// captured image through a kept image (two different pictures in turn), make its reply, and hand
// the reply's buffers back once it is sent, as the connection does, so that the thread's buffers
// are reused from one capture to the next.
void frame_to_reply_body(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  std::vector<std::uint8_t> inverted = desktop(width, height);
  for (std::uint8_t& byte : inverted) byte = static_cast<std::uint8_t>(~byte);
  const SharedFrame frames[] = {
      std::make_shared<const BgraFrame>(BgraFrame{desktop(width, height), width, height, "monitor_dxgi"}),
      std::make_shared<const BgraFrame>(BgraFrame{std::move(inverted), width, height, "monitor_dxgi"})};
  KeptImage kept;
  std::size_t captures = 0;
  std::size_t jpeg_bytes = 0;
  std::size_t body_bytes = 0;
  auto capture = [&] {
    auto image = kept.encode(frames[captures++ % 2], std::nullopt, {0, 0}, MonitorTarget{"1", std::nullopt},
                             {std::nullopt, 85, "Failed to construct native monitor image"});
    jpeg_bytes = image->jpeg.bytes.size();
    HttpReply reply = http_reply(std::move(image));
    body_bytes = reply.body.size();
    benchmark::DoNotOptimize(reply.body.part(1).data());
    reply.body.recycle();
  };
  for (int i = 0; i < 5; ++i) capture();
  const long faults_before = minor_faults();
  for (auto _ : state) capture();
  state.counters["faults_per_capture"] = double(minor_faults() - faults_before) / double(state.iterations());
  state.counters["jpeg_bytes"] = double(jpeg_bytes);
  state.counters["body_bytes"] = double(body_bytes);
}

// Our encoder by itself (strips compressed at the same time), into a reused buffer.
void encode_jpeg_alone(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const std::vector<std::uint8_t>& frame = desktop(width, height);
  std::vector<std::uint8_t> jpeg;
  for (auto _ : state) {
    auto encoded = encode_jpeg(*bgra_image_view(width, height, frame), std::nullopt, 85, std::move(jpeg));
    jpeg = std::move(encoded->bytes);
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["jpeg_bytes"] = double(jpeg.size());
}

// libjpeg-turbo by itself: the same pixels, quality and sampling, into a reused buffer.
void libjpeg_encode_alone(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const std::vector<std::uint8_t>& frame = desktop(width, height);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  for (auto _ : state) {
    testing::compress_bgrx_with_libjpeg(frame.data(), width, height, 85, 0, buffer, size);
    benchmark::DoNotOptimize(buffer);
  }
  std::free(buffer);
}

// The program's own path, for starting desktop servers.
constexpr const char* kProgramPath = "/proc/self/exe";

// One desktop server per size and motion, started when first needed and ended when the program
// exits.
const DesktopServerProcess& desktop_server(std::uint32_t width, std::uint32_t height, DesktopMotion motion) {
  static std::map<std::tuple<std::uint32_t, std::uint32_t, DesktopMotion>, DesktopServerProcess> servers;
  auto found = servers.find({width, height, motion});
  if (found == servers.end())
    found = servers
                .try_emplace({width, height, motion},
                             DesktopServerProcess::start(kProgramPath, width, height, motion))
                .first;
  return found->second;
}

// Fails unless the reply is the desktop picture captured by duplication, at its full size.
void check_capture_reply(LoopbackClient& client, std::uint32_t width) {
  if (client.get("/capture-screen") != 200) throw std::runtime_error("GET /capture-screen failed");
  const std::string_view body(client.body().data(), client.body().size());
  const std::string members = "\"captureMethod\":\"monitor_dxgi\"";
  if (body.find(members) == std::string_view::npos ||
      body.find("\"encodedWidth\":" + std::to_string(width) + ",") == std::string_view::npos)
    throw std::runtime_error("unexpected reply: " +
                             std::string(body.substr(body.size() - std::min<std::size_t>(body.size(), 300))));
}

// GET /capture-screen from the request to the last byte of the reply, on one persistent
// connection to a server process whose desktop shows the picture the encoders are given. The
// third argument is the DesktopMotion: still, repainted, the moving band, or every pixel changing.
void capture_route(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  try {
    LoopbackClient client(desktop_server(width, height, static_cast<DesktopMotion>(state.range(2))).port());
    check_capture_reply(client, width);
    for (auto _ : state) {
      if (client.get("/capture-screen") != 200) throw std::runtime_error("GET /capture-screen failed");
    }
    state.counters["body_bytes"] = double(client.body().size());
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

// One preview as the preview refresher and a stream make it, in this process: a forced capture
// of the cache at its defaults (1280 wide, quality 60: the capture, the scaling, the JPEG, its
// base64, the fingerprint, writing the stream message once, storing and broadcasting, as far as
// anything changed). The third argument is the DesktopMotion: the moving band by duplication or
// by GDI with the triangle filter, every pixel changing (a whole preview's work), or a still
// desktop (the refresher's round while nothing changes).
void preview_capture(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  SimulatedDesktop desktop(width, height, static_cast<DesktopMotion>(state.range(2)));
  HelperState helper(desktop.platform());
  std::size_t message_bytes = 0;
  auto preview = [&] {
    auto stored = helper.preview.forced_stored_preview();
    if (!stored) return false;
    const Preview& message = **stored;
    message_bytes = message.message.head.size() + message.image.base64.size() + message.message.tail.size();
    benchmark::DoNotOptimize(message.message.tail.data());
    return true;
  };
  // The first captures open the duplication and make the buffers that later ones reuse.
  for (int i = 0; i < 3; ++i) {
    if (!preview()) return state.SkipWithError("the preview capture failed");
  }
  for (auto _ : state) {
    if (!preview()) return state.SkipWithError("the preview capture failed");
  }
  state.counters["message_bytes"] = double(message_bytes);
}

void triangle_downscale(benchmark::State& state) {
  const std::vector<std::uint8_t>& frame = desktop(3840, 2160);
  std::vector<std::uint8_t> target(1600 * 900 * 4);
  for (auto _ : state) {
    resize_triangle({frame.data(), 3840, 2160, PixelLayout::bgrx}, target.data(), 1600, 900);
    benchmark::DoNotOptimize(target.data());
  }
}

std::vector<std::uint8_t> member_source_bytes() {
  std::vector<std::uint8_t> bytes(kMemberBytes / 4 * 3);
  std::uint32_t state = 1;
  for (auto& b : bytes) b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  return bytes;
}

void base64_4mb(benchmark::State& state) {
  const auto bytes = member_source_bytes();
  std::string text;
  for (auto _ : state) {
    text.clear();
    append_base64(text, bytes);
    benchmark::DoNotOptimize(text.data());
  }
}

void reply_write_4mb(benchmark::State& state) {
  const nlohmann::json reply = {{"base64", base64_encode(member_source_bytes())}};
  std::string body;
  for (auto _ : state) {
    body.clear();
    append_compact_json(body, reply);
    benchmark::DoNotOptimize(body.data());
  }
}

void memcpy_4mb(benchmark::State& state) {
  const std::string text = base64_encode(member_source_bytes());
  std::string copy(text.size(), ' ');
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(frame_to_reply_body)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The encoders' CPU times are the whole process's, so that those of the parallel ones count the
// pool's threads too.
BENCHMARK(encode_jpeg_alone)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(libjpeg_encode_alone)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(capture_route)
    ->Args({1920, 1080, static_cast<std::int64_t>(DesktopMotion::still)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::still)})
    ->Args({1920, 1080, static_cast<std::int64_t>(DesktopMotion::repainted)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::repainted)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::moving)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::changing)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(preview_capture)
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::moving)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::moving_gdi)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::changing)})
    ->Args({3840, 2160, static_cast<std::int64_t>(DesktopMotion::still)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(triangle_downscale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(base64_4mb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(reply_write_4mb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(memcpy_4mb)->Unit(benchmark::kMillisecond)->UseRealTime();

// `--write-image PATH WIDTH HEIGHT` writes the test picture as raw BGRA for the Pillow side.
int write_image(const char* path, const char* width_text, const char* height_text) {
  const auto width = static_cast<std::uint32_t>(std::stoul(width_text));
  const auto height = static_cast<std::uint32_t>(std::stoul(height_text));
  const std::vector<std::uint8_t> pixels = desktop_like_bgra(width, height);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  return file.good() ? 0 : 1;
}

// `--memory WIDTH HEIGHT CAPTURES` starts a desktop server whose every pixel changes at every
// capture and prints, as one JSON object, its resident memory when idle, the peak of its first capture above
// that, and its resident memory after the first capture and over the following ones (sampled every 10).
int memory_run(const char* width_text, const char* height_text, const char* captures_text) {
  const auto width = static_cast<std::uint32_t>(std::stoul(width_text));
  const auto height = static_cast<std::uint32_t>(std::stoul(height_text));
  const auto captures = static_cast<std::uint32_t>(std::stoul(captures_text));
  const auto server = DesktopServerProcess::start(kProgramPath, width, height, DesktopMotion::changing);
  LoopbackClient client(server.port());
  if (client.get("/healthz") != 200) throw std::runtime_error("GET /healthz failed");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const ResidentMemory idle = resident_memory(server.pid());
  reset_peak(server.pid());
  check_capture_reply(client, width);
  const ResidentMemory first = resident_memory(server.pid());
  std::uint64_t highest = first.now_bytes;
  for (std::uint32_t i = 1; i < captures; ++i) {
    if (client.get("/capture-screen") != 200) throw std::runtime_error("GET /capture-screen failed");
    if (i % 10 == 0) highest = std::max(highest, resident_memory(server.pid()).now_bytes);
  }
  const ResidentMemory last = resident_memory(server.pid());
  constexpr double kMiB = 1024.0 * 1024.0;
  const double frame = double(width) * height * 4;
  const nlohmann::json report = {
      {"memory_captures", captures},
      {"memory_frame_mb", frame / kMiB},
      {"memory_idle_rss_mb", double(idle.now_bytes) / kMiB},
      {"memory_first_capture_peak_above_idle_mb", double(first.peak_bytes - idle.now_bytes) / kMiB},
      {"capture_peak_vs_frame", double(first.peak_bytes - idle.now_bytes) / frame},
      {"memory_rss_after_first_mb", double(first.now_bytes) / kMiB},
      {"memory_rss_highest_mb", double(highest) / kMiB},
      {"memory_rss_after_all_mb", double(last.now_bytes) / kMiB},
      {"memory_growth_after_first_mb",
       (double(std::max(highest, last.now_bytes)) - double(first.now_bytes)) / kMiB},
  };
  std::cout << report.dump() << "\n";
  return 0;
}

}  // namespace
}  // namespace sh::bench

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "--write-image")
    return sh::bench::write_image(argv[2], argv[3], argv[4]);
  if (argc == 6 && std::string_view(argv[1]) == "--serve-desktop") {
    const auto motion = sh::bench::desktop_motion(argv[4]);
    if (!motion) return 2;
    return sh::bench::serve_simulated_desktop(static_cast<std::uint32_t>(std::stoul(argv[2])),
                                              static_cast<std::uint32_t>(std::stoul(argv[3])), *motion,
                                              argv[5]);
  }
  try {
    if (argc == 5 && std::string_view(argv[1]) == "--memory")
      return sh::bench::memory_run(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::string_view(argv[1]) == "--preview-stream") {
      std::cout << sh::bench::preview_stream_figures(
                       sh::bench::kProgramPath, static_cast<std::uint32_t>(std::stoul(argv[2])),
                       static_cast<std::uint32_t>(std::stoul(argv[3])), std::stod(argv[4]))
                       .dump()
                << "\n";
      return 0;
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

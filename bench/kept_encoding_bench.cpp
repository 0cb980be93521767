// The kept encoding beside a full encode: the same picture as the capture benchmarks encoded
// whole on one thread by libjpeg-turbo (libjpeg_encode_alone), by today's parallel encode_jpeg
// (encode_jpeg_alone), and by a KeptJpegEncoding when every strip changed, when nothing did, and
// when the moving band of the live preview's desktop moves (with and without a hint of its
// rows); and what a restart marker after every block row costs one thread, compressed one libjpeg
// call per block row or one call for all of them cut at its markers.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <utility>

#include "capture/image/jpeg_strips.h"
#include "capture/image/kept_jpeg_encoding.h"
#include "capture/image/strip_compression.h"
#include "desktop_image.h"
#include "moving_band.h"

namespace sh::bench {
namespace {

constexpr std::uint8_t kQuality = 85;

enum class Change {
  whole_frame,       // every strip: a pixel of every block row changes colour
  nothing,           // the same picture again
  moving_band,       // a 45th of the height moves down by its height
  moving_band_hint,  // the same, told which rows the band left and covered
};

const std::vector<std::uint8_t>& picture(std::uint32_t width, std::uint32_t height) {
  static std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> pictures;
  auto [it, added] = pictures.try_emplace({width, height});
  if (added) it->second = desktop_like_bgra(width, height);
  return it->second;
}

long page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void kept_encoding(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const auto change = static_cast<Change>(state.range(2));
  const MovingBand band(picture(width, height), width, height);
  // One picture, changed in place as libjpeg_encode_alone's stays in place: the same memory.
  std::vector<std::uint8_t> pixels = band.picture();
  std::uint64_t frame = 0;
  KeptJpegEncoding kept;
  std::vector<std::uint8_t> jpeg;
  std::uint64_t compressed = 0;
  std::array<RowRange, 2> moved{};
  // The picture of the next frame, and what a hint says of it; not part of the time.
  auto next_frame = [&]() -> std::optional<std::span<const RowRange>> {
    ++frame;
    if (change == Change::whole_frame) {
      for (std::size_t row = 0; row < height; row += 8) pixels[row * width * 4] ^= 1;
    }
    if (change != Change::moving_band && change != Change::moving_band_hint) return std::nullopt;
    band.move(pixels.data(), frame);
    moved = band.moved_rows(frame);
    if (change == Change::moving_band) return std::nullopt;
    return moved;
  };
  auto encode = [&](std::optional<std::span<const RowRange>> hint) {
    auto encoded = kept.encode({pixels.data(), width, height, PixelLayout::bgrx}, std::nullopt, kQuality,
                               hint, std::move(jpeg));
    jpeg = std::move(encoded->bytes);
    compressed += kept.last_use().compressed;
    benchmark::DoNotOptimize(jpeg.data());
  };
  // The first encodes make the buffers later ones reuse: the band passes every place once.
  for (int i = 0; i < 46; ++i) encode(next_frame());
  compressed = 0;
  const long faults_before = page_faults();
  for (auto _ : state) {
    state.PauseTiming();
    const auto hint = next_frame();
    state.ResumeTiming();
    encode(hint);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["faults_per_encode"] = double(page_faults() - faults_before) / iterations;
  state.counters["strips_compressed"] = double(compressed) / iterations;
  state.counters["strips"] = kept.last_use().strips;
  state.counters["jpeg_bytes"] = double(jpeg.size());
}

// One thread compressing every block row with a restart marker after it: a libjpeg call per
// block row (argument 0), or one call for the whole image cut at its markers (1), as the kept
// encoding does for a run of changed rows.
void block_rows_one_thread(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const bool one_call = state.range(2) == 1;
  const std::vector<std::uint8_t>& pixels = picture(width, height);
  const JpegStrips strips = plan_block_row_strips(width, height);
  const ImageView image{pixels.data(), width, height, PixelLayout::bgrx};
  const std::uint32_t run = one_call ? strips.count : 1;
  CompressedStrips compressed;
  compressed.strips.resize(strips.count);
  for (auto _ : state) {
    for (std::uint32_t first = 0; first < strips.count; first += run)
      (void)compress_strip_run(image, strips, kQuality, first, run, compressed);
    benchmark::DoNotOptimize(compressed.strips.back().data());
  }
  std::vector<std::uint8_t> jpeg;
  join_jpeg_strips(compressed.header, compressed.strips, jpeg);
  state.counters["jpeg_bytes"] = double(jpeg.size());
}

void kept_encoding_arguments(benchmark::internal::Benchmark* benchmark) {
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    for (const Change change :
         {Change::whole_frame, Change::nothing, Change::moving_band, Change::moving_band_hint})
      benchmark->Args({width, height, static_cast<std::int64_t>(change)});
  }
}

// CPU times are the whole process's: the pool's threads too.
BENCHMARK(kept_encoding)
    ->Apply(kept_encoding_arguments)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(block_rows_one_thread)
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace sh::bench

// Frames per second of the MPEG-1 decoder on a 640x480, 10-second stream made
// by ffmpeg at start-up, and of ffmpeg itself (one thread, raw frames out) on
// the same stream in the same run. The goal is at least half of ffmpeg's
// rate. Skipped when ffmpeg is not installed.
//
//   lm_media_bench [--benchmark_filter=...]
//   LM_BENCH_STREAM=file.m1v lm_media_bench   # another stream

#include "vrml/media/MpegDecoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string streamPath;
std::vector<unsigned char> streamBytes;

bool prepareStream() {
  if (!streamPath.empty()) return !streamBytes.empty();
  if (const char* given = std::getenv("LM_BENCH_STREAM")) {
    streamPath = given;
  } else {
    char dir[] = "/tmp/lm_media_bench_XXXXXX";
    if (!mkdtemp(dir)) return false;
    streamPath = std::string(dir) + "/movie.m1v";
    static std::string made;
    made = dir;
    std::atexit([] { std::system(("rm -rf '" + made + "'").c_str()); });
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 10 -c:v mpeg1video -b:v 4M -bf 2 -g 15 "
        "-f mpeg1video " + streamPath;
    if (std::system(make.c_str()) != 0) return false;
  }
  std::ifstream in(streamPath, std::ios::binary);
  streamBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !streamBytes.empty();
}

FILE* openInMemory() { return fmemopen(streamBytes.data(), streamBytes.size(), "rb"); }

// Pictures in display order, planes only.
void BM_MpegDecodePictures(benchmark::State& state) {
  if (!prepareStream()) {
    state.SkipWithError("no stream (is ffmpeg installed?)");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    FILE* f = openInMemory();
    MpegDecoder* d = mpeg_decoder_create(0, f);
    int n = 0;
    while (d && mpeg_next_picture(d)) ++n;
    mpeg_decoder_destroy(d);
    std::fclose(f);
    frames = n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["frames"] = double(frames);
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

// What a movie texture pays at load time: every picture converted to an RGB
// frame and kept.
void BM_MpegReadFrames(benchmark::State& state) {
  if (!prepareStream()) {
    state.SkipWithError("no stream (is ffmpeg installed?)");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    FILE* f = openInMemory();
    int w = 0, h = 0, c = 0, n = 0;
    unsigned char** table = nullptr;
    mpeg_read_frames(f, &w, &h, &c, &n, &table);
    std::fclose(f);
    for (int i = 0; i < n; ++i) std::free(table[i]);
    std::free(table);
    frames = n;
  }
  state.counters["frames"] = double(frames);
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

// The colour conversion alone, into one reused 640x480 frame.
void BM_MpegPictureToRgb(benchmark::State& state) {
  const int w = 640, h = 480;
  std::vector<unsigned char> y(size_t(w) * h), cb(size_t(w) * h / 4), cr(size_t(w) * h / 4), out(size_t(w) * h * 3);
  for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<unsigned char>(i * 7);
  for (size_t i = 0; i < cb.size(); ++i) {
    cb[i] = static_cast<unsigned char>(i * 3);
    cr[i] = static_cast<unsigned char>(255 - i * 5);
  }
  for (auto _ : state) {
    mpeg_picture_to_rgb(h, out.data(), y.data(), cb.data(), cr.data(), w, false);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

// ffmpeg, one thread, decoding the same stream to raw frames (discarded).
void BM_FfmpegDecode(benchmark::State& state) {
  if (!prepareStream()) {
    state.SkipWithError("no stream (is ffmpeg installed?)");
    return;
  }
  // Frames it delivers: one less than ours (we show the first picture twice).
  int64_t frames = 0;
  {
    FILE* f = openInMemory();
    MpegDecoder* d = mpeg_decoder_create(0, f);
    while (d && mpeg_next_picture(d)) ++frames;
    mpeg_decoder_destroy(d);
    std::fclose(f);
    --frames;
  }
  const std::string command = "ffmpeg -v error -threads 1 -i " + streamPath +
                              " -threads 1 -f rawvideo -pix_fmt yuv420p -y /dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["frames"] = double(frames);
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_MpegDecodePictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MpegReadFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MpegPictureToRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FfmpegDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// Reading an animated GIF: the framework's reader (decode + compose every
// frame) against giflib's DGifSlurp (decode only, no composing), on the same
// bytes. BM_GifRatio prints how many times slower or faster ours is.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/common/RatioReport.h"
#include "quorui/images/QuorUIGif.h"

namespace {

constexpr int kW = 480, kH = 360, kFrames = 8;

// giflib's write callback: UserData is the string given to EGifOpen, and returning len reports the
// whole block as written.
int Append(GifFileType* gif, const GifByteType* bytes, int len) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), len);
  return len;
}

// Full-size frames of 256 colours in short runs, as a photo-like animation has.
const std::string& Animation() {
  // Encoded on the first call and kept, so both readers get the same bytes.
  static const std::string data = [] {
    std::string out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, Append, &err);
    std::vector<GifColorType> colours(256);
    // The third channel wraps at 256: i = 40 gives 280, stored as 24.
    for (int i = 0; i < 256; ++i) colours[i] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, kW, kH, 8, 0, map);
    // The fixed seed makes the same picture in every run, so times stay comparable.
    std::mt19937 rng(1);
    std::vector<GifPixelType> line(kW);
    for (int f = 0; f < kFrames; ++f) {
      EGifPutImageDesc(gif, 0, 0, kW, kH, false, nullptr);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW;) {
          GifPixelType c = GifPixelType(rng());
          // Runs last 1 to 8 pixels and are cut at the row's end; x advances only here, which is
          // why the outer loop has no step.
          for (int run = 1 + rng() % 8; run > 0 && x < kW; --run) line[x++] = c;
        }
        EGifPutLine(gif, line.data(), kW);
      }
    }
    GifFreeMapObject(map);
    // Closing writes the GIF trailer through Append, so it must come before out is returned.
    EGifCloseFile(gif, &err);
    return out;
  }();
  return data;
}

struct Source {
  const std::string* data;
  size_t pos;
};

// giflib's read callback: hands over at most what is left, so 10 remaining bytes against a request
// for 256 return 10, and 0 at the end.
int Read(GifFileType* gif, GifByteType* bytes, int len) {
  auto* src = static_cast<Source*>(gif->UserData);
  const size_t n = std::min<size_t>(len, src->data->size() - src->pos);
  std::memcpy(bytes, src->data->data() + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

void OursOnce(const std::string& data) {
  TQuorUIGif gif;
  gif.LoadFromStream(data);
  std::vector<TBitmap32> frames = gif.ComposeFrames();
  benchmark::DoNotOptimize(frames.data());
}

// src must outlive gif, which reads through it. The saved images are observed before the close,
// because closing frees them.
void GiflibOnce(const std::string& data) {
  Source src{&data, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, Read, &err);
  DGifSlurp(gif);
  benchmark::DoNotOptimize(gif->SavedImages);
  DGifCloseFile(gif, &err);
}

void BM_QuorUIGifReadAndCompose(benchmark::State& state) {
  for (auto _ : state) OursOnce(Animation());
  // Items are pixels: 480 x 360 x 8 = 1,382,400 a round, the same count as for giflib.
  state.SetItemsProcessed(state.iterations() * kW * kH * kFrames);
}
BENCHMARK(BM_QuorUIGifReadAndCompose)->Unit(benchmark::kMillisecond);

void BM_GiflibSlurp(benchmark::State& state) {
  for (auto _ : state) GiflibOnce(Animation());
  state.SetItemsProcessed(state.iterations() * kW * kH * kFrames);
}
BENCHMARK(BM_GiflibSlurp)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_QuorUIGifReadAndCompose, BM_GiflibSlurp, "GIF read and composed / giflib");

// Both in turn; the counter is our time over giflib's.
void BM_GifRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    OursOnce(Animation());
    // t1 ends our span and starts giflib's, so no time falls between them.
    auto t1 = Clock::now();
    GiflibOnce(Animation());
    ours += t1 - t0;
    theirs += Clock::now() - t1;
  }
  // A ratio of the summed times, not a mean of ratios: 30 ms against 20 ms gives 1.5. The floor of
  // 1 tick avoids dividing by zero.
  state.counters["ours_over_giflib"] = double(ours.count()) / double(std::max<int64_t>(theirs.count(), 1));
}
BENCHMARK(BM_GifRatio)->Unit(benchmark::kMillisecond);

}  // namespace

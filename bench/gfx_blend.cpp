// Blending, blur and polygon fill of the graphics layer, each beside its
// reference in the same run: pixman's OVER of the same pictures for the
// blends, three memcpy passes over the same buffer for the blur.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/common/RatioReport.h"

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Blur.h"
#include "platform/gfx/Polygons.h"

namespace {

constexpr int kW = 800, kH = 600;

// A picture with every alpha from 0 to 255 and varied colours; pictures of
// different seeds differ in every channel, so a blend that dropped either
// side would not go unseen.
TBitmap32 Picture(int w, int h, uint32_t seed) {
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = (uint32_t(x * 31 + y * 17) + seed * 0x9E3779B9u) * 2654435761u;
      v ^= v >> 15;
      bmp.SetPixel(x, y,
                   Color32(uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), uint8_t(x + y + seed * 85)));
    }
  return bmp;
}

// 0: cmBlend and 1: cmMerge onto an opaque picture (pixman's case below);
// 2: cmMerge onto a translucent one, where every pixel takes the full merge.
void BM_Blend800x600(benchmark::State& state) {
  TBitmap32 src = Picture(kW, kH, 1), dst = Picture(kW, kH, 2);
  const TBitmap32 translucent = dst;
  if (state.range(0) < 2) dst.ResetAlpha();
  src.DrawMode = dmBlend;
  src.CombineMode = state.range(0) ? cmMerge : cmBlend;
  src.MasterAlpha = 255;
  for (auto _ : state) {
    // Merging raises the alpha under it; start each round from the same picture.
    if (state.range(0) == 2) {
      state.PauseTiming();
      dst = translucent;
      state.ResumeTiming();
    }
    dst.Draw(0, 0, src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
  static const char* const kLabels[] = {"cmBlend", "cmMerge", "cmMerge onto translucent"};
  state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_Blend800x600)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FastBlur1000x700Radius8(benchmark::State& state) {
  const TBitmap32 start = Picture(1000, 700, 3);
  TBitmap32 bmp = start;
  for (auto _ : state) {
    FastBlur(bmp, 8);
    benchmark::DoNotOptimize(bmp.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 700);
}
BENCHMARK(BM_FastBlur1000x700Radius8)->Unit(benchmark::kMillisecond);

void BM_PolygonFillStar(benchmark::State& state) {
  TBitmap32 bmp(kW, kH);
  // A ten-point star of radius 280 in the middle of the 800 x 600 bitmap.
  TArrayOfFloatPoint star;
  for (int i = 0; i < 10; ++i) {
    double r = i % 2 ? 107 : 280, a = i * std::numbers::pi / 5;
    star.push_back({400 + r * std::cos(a), 300 + r * std::sin(a)});
  }
  for (auto _ : state) {
    PolygonFS(bmp, star, 0x80336699, pfWinding);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}
BENCHMARK(BM_PolygonFillStar)->Unit(benchmark::kMicrosecond);

// The blur's reference: three copies of the same buffer, about the least a
// three-pass filter can cost.
void BM_ThreeMemcpy1000x700(benchmark::State& state) {
  std::vector<uint32_t> a(1000 * 700, 0x80402010u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    std::memcpy(a.data(), b.data(), a.size() * 4);
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_ThreeMemcpy1000x700)->Unit(benchmark::kMillisecond);

void BM_PixmanOver800x600(benchmark::State& state) {
  // pixman wants premultiplied a8r8g8b8: converted once, outside the loop.
  TBitmap32 src = Picture(kW, kH, 1), dst = Picture(kW, kH, 2);
  dst.ResetAlpha();
  std::vector<uint32_t> s(size_t(kW) * kH), d(size_t(kW) * kH);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = Premultiply(src.Bits()[i]);
    d[i] = Premultiply(dst.Bits()[i]);
  }
  pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, s.data(), kW * 4);
  pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, d.data(), kW * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::DoNotOptimize(d.data());
  }
  pixman_image_unref(ps);
  pixman_image_unref(pd);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_PixmanOver800x600)->Unit(benchmark::kMicrosecond);

BENCH_RATIO(BM_Blend800x600 / 0, BM_PixmanOver800x600, "cmBlend 800x600 / pixman OVER");
BENCH_RATIO(BM_Blend800x600 / 1, BM_PixmanOver800x600, "cmMerge opaque / pixman OVER");
BENCH_RATIO(BM_Blend800x600 / 2, BM_PixmanOver800x600, "cmMerge translucent / pixman OVER");
BENCH_RATIO(BM_FastBlur1000x700Radius8, BM_ThreeMemcpy1000x700, "blur 1000x700 r8 / 3 memcpy");

}  // namespace

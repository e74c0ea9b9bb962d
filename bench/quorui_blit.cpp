// The framework's skin blits at window size: a form background nine-sliced
// onto an 800x600 bitmap, as the form components and pop-up menus draw it.
#include <benchmark/benchmark.h>

#include "bench/common/RatioReport.h"
#include "quorui/draw/QuorUIBlit.h"

namespace {

// A skin picture: 64x64 with a 6-pixel translucent shadow band, opaque inside.
TBitmap32 SkinPicture(ResamplerKind resampler) {
  TBitmap32 bmp(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool shadow = x < 6 || y < 6 || x >= 58 || y >= 58;
      bmp.SetPixel(x, y, shadow ? Color32(0, 0, 0, 40) : Color32(uint8_t(x * 4), uint8_t(y * 4), 200, 255));
    }
  }
  bmp.DrawMode = dmBlend;
  bmp.CombineMode = cmMerge;
  bmp.SetResampler(resampler);
  return bmp;
}

// The shadow band in eight scaled pieces, then the body nine-sliced inside it.
void BM_NineSplitScaled800x600(benchmark::State& state) {
  const auto resampler = state.range(0) ? ResamplerKind::Draft : ResamplerKind::Nearest;
  const TBitmap32 skin = SkinPicture(resampler);
  const TQuorUIRect shadow(6, 6, 6, 6);
  const TQuorUIRect split(16, 16, 48, 48);
  const double factor = 1.5;
  TBitmap32 dst(800, 600);
  for (auto _ : state) {
    dst.Clear(0);
    DrawNineSplitScaledSrc32(dst, skin, shadow, skin.BoundsRect(), factor);
    DrawNineSplitScaledEx32(dst, skin, split, shadow, skin.BoundsRect(), factor);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
  state.SetLabel(state.range(0) ? "TDraftResampler" : "TNearestResampler");
}
BENCHMARK(BM_NineSplitScaled800x600)->Arg(0)->Arg(1);
BENCH_RATIO(BM_NineSplitScaled800x600 / 1, BM_NineSplitScaled800x600 / 0, "nine-slice Draft / Nearest");

// A picture of random pixels, opaque or with every alpha (its neighbours'
// alphas mostly differ).
TBitmap32 NoisyPicture(int w, int h, bool opaque) {
  TBitmap32 bmp(w, h);
  uint32_t seed = 12345;
  for (int i = 0; i < w * h; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bmp.Bits()[i] = opaque ? seed | 0xFF000000u : seed;
  }
  bmp.DrawMode = dmBlend;
  bmp.CombineMode = cmMerge;
  return bmp;
}

// A picture drawn scaled onto 800x600: down from 1000x750 to 640x480 (arg 0
// is 0) or up eight times from 100x75 (1); opaque (arg 1 is 0) or with every
// alpha (1); with the nearest (arg 2 is 0) or the draft resampler (1).
void BM_ScaledPicture(benchmark::State& state) {
  const bool up = state.range(0) != 0;
  TBitmap32 picture =
      up ? NoisyPicture(100, 75, state.range(1) == 0) : NoisyPicture(1000, 750, state.range(1) == 0);
  picture.SetResampler(state.range(2) ? ResamplerKind::Draft : ResamplerKind::Nearest);
  TBitmap32 dst(800, 600);
  for (auto _ : state) {
    dst.Clear(0);
    dst.Draw(up ? dst.BoundsRect() : Rect(0, 0, 640, 480), picture.BoundsRect(), picture);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetLabel(state.range(2) ? "TDraftResampler" : "TNearestResampler");
}
BENCHMARK(BM_ScaledPicture)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});
BENCH_RATIO(BM_ScaledPicture / 0 / 0 / 1, BM_ScaledPicture / 0 / 0 / 0,
            "scaled down, opaque, Draft / Nearest");
BENCH_RATIO(BM_ScaledPicture / 0 / 1 / 1, BM_ScaledPicture / 0 / 1 / 0,
            "scaled down, any alpha, Draft / Nearest");
BENCH_RATIO(BM_ScaledPicture / 1 / 0 / 1, BM_ScaledPicture / 1 / 0 / 0, "scaled up, opaque, Draft / Nearest");
BENCH_RATIO(BM_ScaledPicture / 1 / 1 / 1, BM_ScaledPicture / 1 / 1 / 0,
            "scaled up, any alpha, Draft / Nearest");

// The plain position-split nine-slice at factor 1.
void BM_NineSplit800x600(benchmark::State& state) {
  const TBitmap32 skin = SkinPicture(ResamplerKind::Nearest);
  TBitmap32 dst(800, 600);
  for (auto _ : state) {
    dst.Clear(0);
    DrawNineSplit32(dst, skin, Rect(16, 16, 48, 48), dst.BoundsRect(), skin.BoundsRect());
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_NineSplit800x600);

// Premultiplying the finished window bitmap before it is presented.
void BM_Premultiply800x600(benchmark::State& state) {
  TBitmap32 bmp = SkinPicture(ResamplerKind::Nearest);
  TBitmap32 dst(800, 600);
  DrawNineSplit32(dst, bmp, Rect(16, 16, 48, 48), dst.BoundsRect(), bmp.BoundsRect());
  for (auto _ : state) {
    bmp = dst;
    PremultiplyBitmap32(bmp);
    benchmark::DoNotOptimize(bmp.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Premultiply800x600);

}  // namespace

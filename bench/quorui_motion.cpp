// One frame of every transition effect at 800x600, and the animation engine's
// cost per frame with 50 running animations. pixman's plain copy and constant-
// alpha cross-fade of the same pictures are the reference points for the
// effects; 50 plain callbacks computing the same eased values are the
// reference for the engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "bench/common/RatioReport.h"
#include "platform/runtime/TestClock.h"
#include "quorui/draw/QuorBMP32Effect.h"
#include "quorui/motion/QuorAnimate.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
#define MOTION_BENCH_PIXMAN 1
#endif

namespace {

constexpr int kW = 800, kH = 600;

TBitmap32 Gradient(int w, int h, bool second) {
  TBitmap32 bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      bmp.SetPixel(x, y,
                   second ? Color32(240, uint8_t(x / 4), uint8_t(y / 3), 255)
                          : Color32(uint8_t(x / 4), uint8_t(y / 3), 200, 255));
  bmp.DrawMode = dmBlend;
  bmp.CombineMode = cmMerge;
  return bmp;
}

// Argument: the effect's value (1 to 26); each frame at progress 50 over a
// fresh copy of the old picture, as the transfer effect paints it.
void BM_EffectFrame800x600(benchmark::State& state) {
  const auto effect = static_cast<TQuorEffect>(state.range(0));
  const TBitmap32 oldPic = Gradient(kW, kH, false);
  TBitmap32 image = Gradient(kW, kH, true);
  TBitmap32 display(kW, kH);
  const QuorBMP32Effect::TQuorEffect* row = QuorBMP32Effect::EffectOf(effect);
  for (auto _ : state) {
    display.CopyRect(0, 0, oldPic, oldPic.BoundsRect());
    row->Proc(display, image, display.BoundsRect(), 4, 50);
    benchmark::DoNotOptimize(display.Bits());
  }
  state.SetLabel(std::string(row->Name));
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_EffectFrame800x600)->DenseRange(1, QuorBMP32Effect::kEffectCount)->Unit(benchmark::kMicrosecond);

#ifdef MOTION_BENCH_PIXMAN
// 0: the old picture copied, then the new one copied over it (what a frame of
// a copying effect costs at best); 1: copied, then the new one cross-faded at
// half alpha over it (the fade).
void BM_PixmanFrame800x600(benchmark::State& state) {
  const TBitmap32 oldPic = Gradient(kW, kH, false), newPic = Gradient(kW, kH, true);
  std::vector<uint32_t> o(oldPic.Bits(), oldPic.Bits() + kW * kH), n(newPic.Bits(), newPic.Bits() + kW * kH),
      d(size_t(kW) * kH);
  pixman_image_t* po = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, o.data(), kW * 4);
  pixman_image_t* pn = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, n.data(), kW * 4);
  pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, d.data(), kW * 4);
  const pixman_color_t half = {0, 0, 0, 0x8000};
  pixman_image_t* mask = pixman_image_create_solid_fill(&half);
  const bool fade = state.range(0) == 1;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, po, nullptr, pd, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(fade ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, pn, fade ? mask : nullptr, pd, 0, 0, 0, 0,
                             0, 0, kW, kH);
    benchmark::DoNotOptimize(d.data());
  }
  pixman_image_unref(mask);
  pixman_image_unref(po);
  pixman_image_unref(pn);
  pixman_image_unref(pd);
  state.SetLabel(fade ? "pixman copy + OVER at half alpha" : "pixman copy + copy");
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_PixmanFrame800x600)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_EffectFrame800x600 / 5, BM_PixmanFrame800x600 / 0, "push frame 800x600 / pixman copy + copy");
BENCH_RATIO(BM_EffectFrame800x600 / 17, BM_PixmanFrame800x600 / 1, "fade frame 800x600 / pixman copy + OVER");
#endif

// One 10 ms frame of the engine on the test clock: the pacer's timer fires,
// and 50 animations advance and call their tick handlers.
void BM_EngineFrame50Animations(benchmark::State& state) {
  TestClock clock(EncodeDateTime(2024, 1, 1, 0, 0, 0, 0));
  std::vector<std::unique_ptr<TQuorUIIntegerAnimation>> animations;
  int64_t sum = 0;
  for (int i = 0; i < 50; ++i) {
    auto a = std::make_unique<TQuorUIIntegerAnimation>();
    a->SetDuration(1);
    a->SetLoop(true);
    a->SetAutoReverse(true);
    a->SetStopValue(1000);
    a->SetInterpolation(static_cast<TQuorUIInterpolationType>(i % 11));
    TQuorUIIntegerAnimation* raw = a.get();
    a->OnTick = [raw, &sum](TQuorUIAnimation*) { sum += raw->Value(); };
    a->Start();
    animations.push_back(std::move(a));
  }
  for (auto _ : state) clock.Advance(TQuorUIAnimateThread::kFrameMs);
  benchmark::DoNotOptimize(sum);
  animations.clear();
  clock.Advance(TQuorUIAnimateThread::kFrameMs);
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_EngineFrame50Animations)->Unit(benchmark::kMicrosecond);

// The reference: 50 callbacks each computing its eased value in a plain loop.
void BM_PlainCallbacks50(benchmark::State& state) {
  std::vector<std::function<void(double)>> callbacks;
  int64_t sum = 0;
  for (int i = 0; i < 50; ++i)
    callbacks.push_back([i, &sum](double t) {
      sum += std::lround(1000 * CalcInterpolation(static_cast<TQuorUIInterpolationType>(i % 11),
                                                  TQuorUIAnimationType::FAniIn, t, 1.0));
    });
  double t = 0;
  for (auto _ : state) {
    t = std::fmod(t + 0.01, 1.0);
    for (auto& cb : callbacks) cb(t);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_PlainCallbacks50)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_EngineFrame50Animations, BM_PlainCallbacks50, "50 animations a frame / plain callbacks");

}  // namespace

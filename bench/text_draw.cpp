// Text output speed: one 40-character line drawn repeatedly, and a window's
// worth of labels (60 captions of 20 characters), both with warm glyph caches.
#include <benchmark/benchmark.h>

#include <string>

#include "quorui/core/QuorUIText.h"

namespace {

TFont LabelFont() {
  TFont font;  // the windows' own "Tahoma" 8 pt, through the fallback
  font.Color = 0x202020;
  return font;
}

void BM_Line40x1000(benchmark::State& state) {
  const TFont font = LabelFont();
  const std::string line = "Shut down the computer at 23:30 tonight.";  // 40 characters
  TBitmap32 bmp(400, 20);
  bmp.Clear(0xFFF0F0F0);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      TRect rect{0, 0, 400, 20};
      DrawText32(bmp, &font, rect, line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    benchmark::DoNotOptimize(bmp.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Line40x1000)->Unit(benchmark::kMillisecond);

void BM_WindowOfLabels(benchmark::State& state) {
  const TFont font = LabelFont();
  TBitmap32 bmp(800, 600);
  std::string captions[60];
  for (int i = 0; i < 60; ++i) captions[i] = "Label number " + std::to_string(1000000 + i);  // 20 characters
  for (auto _ : state) {
    bmp.Clear(0);
    for (int i = 0; i < 60; ++i) {
      TRect rect{(i % 3) * 260 + 10, (i / 3) * 28 + 10, (i % 3) * 260 + 250, (i / 3) * 28 + 34};
      DrawText32(bmp, &font, rect, captions[i], DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    benchmark::DoNotOptimize(bmp.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_WindowOfLabels)->Unit(benchmark::kMicrosecond);

void BM_TextExtent(benchmark::State& state) {
  const TFont font = LabelFont();
  for (auto _ : state) benchmark::DoNotOptimize(TextExtent(font, "Shut down the computer"));
}
BENCHMARK(BM_TextExtent);

void BM_EffectText(benchmark::State& state) {
  TFont font = LabelFont();
  font.Height = -16;
  for (auto _ : state) {
    auto bmp = RenderEffectText("Slumbra", aqNormal, font, 0xFFFFFF, 2, 0x404040, 50, BmGradual,
                                gsTopToBottom, 0x00FFFF, 0x0000FF, tmNormal, nullptr);
    benchmark::DoNotOptimize(bmp->Bits());
  }
}
BENCHMARK(BM_EffectText)->Unit(benchmark::kMicrosecond);

}  // namespace

// Text output speed: one 40-character line drawn repeatedly, and a window's
// worth of labels (60 captions of 20 characters), both with warm glyph caches;
// beside them cairo_show_text of the same line in the same font and size, with
// warm caches and at a size it has not drawn before.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "bench/common/RatioReport.h"
#include "quorui/draw/QuorUIText.h"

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

// DejaVu Sans 9 pt (12 pixels at 96 DPI), black on an opaque light line.
constexpr const char* kLine40 = "Shut down the computer at 23:30 tonight.";

void DrawOurs(TBitmap32& bmp, const TFont& font) {
  TRect rect{0, 0, bmp.Width(), bmp.Height()};
  DrawText32(bmp, &font, rect, kLine40, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

TFont DejaVu9(int height = -12) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.Height = height;
  font.Color = 0x202020;
  return font;
}

void BM_DejaVuLineWarm(benchmark::State& state) {
  const TFont font = DejaVu9();
  TBitmap32 bmp(400, 20);
  bmp.Clear(0xFFF0F0F0);
  DrawOurs(bmp, font);
  for (auto _ : state) {
    DrawOurs(bmp, font);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}
BENCHMARK(BM_DejaVuLineWarm)->Unit(benchmark::kMicrosecond);

// Every round a size not drawn for a while: 40 sizes cycle, more than the
// faces kept alive, so each draw renders all its glyphs again.
void BM_DejaVuLineNewSize(benchmark::State& state) {
  TBitmap32 bmp(1200, 80);
  bmp.Clear(0xFFF0F0F0);
  int round = 0;
  for (auto _ : state) {
    const TFont font = DejaVu9(-(10 + round++ % 40));
    DrawOurs(bmp, font);
    benchmark::DoNotOptimize(bmp.Bits());
  }
}
BENCHMARK(BM_DejaVuLineNewSize)->Unit(benchmark::kMicrosecond);

struct CairoLine {
  cairo_surface_t* Surface;
  cairo_t* Cr;
  CairoLine(int w, int h) {
    Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    Cr = cairo_create(Surface);
    cairo_set_source_rgb(Cr, 0.94, 0.94, 0.94);
    cairo_paint(Cr);
    cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(Cr, 0.125, 0.125, 0.125);
  }
  ~CairoLine() {
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  void Show(double size) {
    cairo_set_font_size(Cr, size);
    cairo_move_to(Cr, 0, 14);
    cairo_show_text(Cr, kLine40);
    cairo_surface_flush(Surface);
  }
};

void BM_CairoLineWarm(benchmark::State& state) {
  CairoLine line(400, 20);
  line.Show(12);
  for (auto _ : state) {
    line.Show(12);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(line.Surface));
  }
}
BENCHMARK(BM_CairoLineWarm)->Unit(benchmark::kMicrosecond);

// cairo keeps many more scaled fonts than we keep faces: a fraction that never
// repeats makes every size new to it.
void BM_CairoLineNewSize(benchmark::State& state) {
  CairoLine line(1200, 80);
  int round = 0;
  for (auto _ : state) {
    const int r = round++;
    line.Show(10 + r % 40 + (r / 40 + 1) * 1e-4);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(line.Surface));
  }
}
BENCHMARK(BM_CairoLineNewSize)->Unit(benchmark::kMicrosecond);

BENCH_RATIO(BM_DejaVuLineWarm, BM_CairoLineWarm, "text 40 chars 9 pt warm / cairo");
BENCH_RATIO(BM_DejaVuLineNewSize, BM_CairoLineNewSize, "text new size (cold) / cairo");

}  // namespace

// A framework control drawn straight into an 800x600 window bitmap, as a
// layered window repaints a 400x300 panel: the translucent plain body and the
// rounded one, each beside cairo filling the same shape on an ARGB surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

#include "bench/common/CairoShapes.h"
#include "bench/common/RatioReport.h"
#include "quorui/core/QuorUIParentControl.h"

namespace {

constexpr TRect kPlace{200, 150, 600, 450};

void BM_DirectDrawPanel(benchmark::State& state) {
  TQuorUIParentControl panel(nullptr);
  panel.SetBounds(0, 0, kPlace.Width(), kPlace.Height());
  panel.SetColor(0x00C08040);
  panel.SetAlpha(200);
  panel.SetRoundValue(int(state.range(0)));
  panel.SetVirtualDraw(true);  // draw with the control's own alpha
  TBitmap32 window(800, 600);
  window.CombineMode = cmMerge;
  for (auto _ : state) {
    window.Clear(0xFFFFFFFF);
    panel.DrawDirectControl(window, kPlace, window.BoundsRect());
    benchmark::DoNotOptimize(window.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kPlace.Width() * kPlace.Height());
}
BENCHMARK(BM_DirectDrawPanel)->Arg(0)->Arg(8);

void BM_CairoPanel(benchmark::State& state) {
  const double radius = double(state.range(0));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
  cairo_t* cr = cairo_create(surface);
  const double x = kPlace.Left, y = kPlace.Top, w = kPlace.Width(), h = kPlace.Height();
  for (auto _ : state) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0x40 / 255.0, 0x80 / 255.0, 0xC0 / 255.0, 200 / 255.0);
    if (radius > 0) {
      cairo_new_path(cr);
      CairoRoundRect(cr, x, y, w, h, radius);
    } else {
      cairo_rectangle(cr, x, y, w, h);
    }
    cairo_fill(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * kPlace.Width() * kPlace.Height());
}
BENCHMARK(BM_CairoPanel)->Arg(0)->Arg(8);

BENCH_RATIO(BM_DirectDrawPanel / 0, BM_CairoPanel / 0, "plain translucent panel, ours / cairo");
BENCH_RATIO(BM_DirectDrawPanel / 8, BM_CairoPanel / 8, "rounded translucent panel, ours / cairo");

}  // namespace

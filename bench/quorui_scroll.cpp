// One self-drawn scroll bar, 15 x 400 with a thumb of rounded corners, as a
// scroll parent draws it over its content on every repaint; cairo filling the
// same track and rounded thumb is the reference.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

#include "bench/common/RatioReport.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/scroll/QuorVirtualScroll.h"

namespace {

// Times two painters of the same 6000 pixels, each into a surface made once before its loop, so
// setup stays out of the figures and every round paints over the last. Geometry is fixed up front,
// and the ratio at the end pairs the two by function name.
constexpr int kW = 15, kH = 400;

class Host : public ScrollBarHost {
 public:
  void RepaintBars() override {}
  double BarsDfactor() const override { return 1.0; }
};

void BM_VirtualScrollDraw(benchmark::State& state) {
  // Declared before the bar, which is given its address, so that it is destroyed after it.
  Host host;
  TQuorVirtualScroll bar(&host);
  bar.SetWidth(kW);
  bar.SetHeight(kH);
  bar.SetPageSize(20);
  bar.SetPosition(40);
  bar.SetColor(0xF0F0F0);
  bar.Setting().SetSliderRound(4);
  TBitmap32 dst(kW, kH);
  dst.CombineMode = cmMerge;
  for (auto _ : state) {
    bar.Draw(dst, {0, 0, kW, kH}, 255);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_VirtualScrollDraw)->Unit(benchmark::kMicrosecond);

void BM_CairoScrollDraw(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(s);
  // The thumb starts at 40 * 320 / 81, about 158, and ends 80 lower, near 238.
  const double top = 40.0 * (kH - 80) / 81, len = 80, r = 4;
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    // Angles grow clockwise because y points down; cairo joins the four corner arcs with straight
    // edges.
    cairo_arc(cr, kW - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, kW - r, top + len - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, top + len - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.83, 0.82, 0.78);
    cairo_fill(cr);
    // Pending drawing has to be finished before the pixels are accessed directly.
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_CairoScrollDraw)->Unit(benchmark::kMicrosecond);

BENCH_RATIO(BM_VirtualScrollDraw, BM_CairoScrollDraw, "scroll bar 15x400: track and rounded thumb");

}  // namespace

// Opening a 20-item menu: from the call to Popup to the level's first
// present (measuring, the shadow, the background, every item, the window),
// on the headless window system. Beside it cairo painting the same box, its
// border and the 20 captions into an image surface, what a menu drawn
// straight with cairo would cost before it reached the screen.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "bench/common/RatioReport.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

std::string Caption(int i) {
  return "Menu item number " + std::to_string(i + 1);
}

void Drain() {
  for (int i = 0; i < 20 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

void BM_PopupMenuOpen20(benchmark::State& state) {
  HeadlessWindowSystem ws;
  ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  TApplication app(ws);
  TQuorPopupMenu menu(nullptr);
  for (int i = 0; i < 20; ++i) menu.AddItem()->SetCaption(Caption(i));
  menu.MenuItems()->Items(3)->SetChecked(true);
  menu.MenuItems()->Items(5)->SetShortCut(ShortCut('S', ssCtrl));
  bool warm = state.range(0) != 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      menu.FreeCachedBacks();
      state.ResumeTiming();
    }
    menu.Popup(100, 100, false);
    benchmark::DoNotOptimize(menu.MenuHandle());
    state.PauseTiming();
    menu.CloseMenu(true);
    Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PopupMenuOpen20)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CairoMenu20(benchmark::State& state) {
  const int W = 172, H = 20 * 24 + 16;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  std::string captions[20];
  for (int i = 0; i < 20; ++i) captions[i] = Caption(i);
  for (auto _ : state) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_rectangle(cr, 2, 2, W - 2, H - 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 6, 6, W - 12, H - 12);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.68, 0.68, 0.68);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < 20; ++i) {
      cairo_move_to(cr, 30, 8 + i * 24 + 16);
      cairo_show_text(cr, captions[i].c_str());
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoMenu20)->Unit(benchmark::kMicrosecond);

// clang-format off
BENCH_RATIO(BM_PopupMenuOpen20/1, BM_CairoMenu20, "menu 20 items, cached back / cairo");
BENCH_RATIO(BM_PopupMenuOpen20/0, BM_CairoMenu20, "menu 20 items, new back / cairo");
// clang-format on

}  // namespace

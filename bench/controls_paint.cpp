// Painting the skinned controls: a rounded button with its caption and a
// window's worth of check boxes, each drawn straight into a window bitmap;
// beside them cairo drawing the same shapes and captions (rounded rectangle,
// frame, centred text) into an ARGB surface of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/CairoShapes.h"
#include "bench/common/RatioReport.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"

namespace {

TFont DejaVu9() {
  TFont font;
  font.Name = "DejaVu Sans";
  font.Height = -12;
  // 0x20 is 32, and 32 / 255 is about 0.125, the text grey the cairo button sets; all three bytes
  // are equal, so channel order does not matter.
  font.Color = 0x202020;
  return font;
}

void BM_ButtonPaint(benchmark::State& state) {
  TQuorButton button(nullptr);
  button.SetFont(DejaVu9());
  button.SetCaption("Save & Exit");
  button.SetRoundValue(7);
  button.SetColor(0xF0F0F0);
  TBitmap32 window(100, 25);
  for (auto _ : state) {
    // Clearing is timed on both sides; without it the smoothed edges would blend over the previous
    // round's button instead of white.
    window.Clear(0xFFFFFFFF);
    button.DrawDirectControl(window, window.BoundsRect(), window.BoundsRect());
    benchmark::DoNotOptimize(window.Bits());
  }
}
BENCHMARK(BM_ButtonPaint)->Unit(benchmark::kMicrosecond);

// The half-pixel inset puts the 1-wide stroke on whole pixels: for w = 100 the outline runs from
// 0.5 to 99.5 and inks 0 to 100, staying inside the surface.
void CairoButton(cairo_t* cr, double x, double y, double w, double h, const char* text) {
  CairoRoundRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 7);
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  // Keeps the path for the stroke below; a plain fill would consume it.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
  // Centres the inked box, not the advance: with h = 25, height 9 and y_bearing -9 the baseline
  // lands at 8 + 9 = 17.
  cairo_move_to(cr, x + (w - ext.width) / 2 - ext.x_bearing, y + (h - ext.height) / 2 - ext.y_bearing);
  cairo_show_text(cr, text);
}

// Owns an image surface and its context. Font face and size are context state, so setting them
// once in the constructor serves every round.
struct CairoSurface {
  cairo_surface_t* Surface;
  cairo_t* Cr;
  CairoSurface(int w, int h) {
    Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    Cr = cairo_create(Surface);
    cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(Cr, 12);
  }
  ~CairoSurface() {
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  // Leaves white as the source colour, so whatever is drawn next must set its own.
  void Clear() {
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
  }
};

void BM_CairoButton(benchmark::State& state) {
  CairoSurface s(100, 25);
  for (auto _ : state) {
    s.Clear();
    CairoButton(s.Cr, 0, 0, 100, 25, "Save & Exit");
    // Cairo requires a flush before the pixels are read directly, so its cost belongs to the timed
    // work.
    cairo_surface_flush(s.Surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.Surface));
  }
}
BENCHMARK(BM_CairoButton)->Unit(benchmark::kMicrosecond);

// 30 check boxes (box, tick on every other one, caption) in a 600 x 200 window.
void BM_CheckBoxWindow(benchmark::State& state) {
  std::vector<std::unique_ptr<TQuorCheckBox>> boxes;
  for (int i = 0; i < 30; ++i) {
    auto c = std::make_unique<TQuorCheckBox>(nullptr);
    c->SetFont(DejaVu9());
    c->UseSvgRes = false;
    c->SetCaption("Option number " + std::to_string(100 + i));
    c->SetChecked(i % 2 == 0);
    // Three columns by ten rows fill the window exactly: i = 14 gives column 2, row 4, so (400,
    // 80), and being even it is ticked.
    c->SetBounds((i % 3) * 200, (i / 3) * 20, 195, 20);
    boxes.push_back(std::move(c));
  }
  TBitmap32 window(600, 200);
  for (auto _ : state) {
    window.Clear(0xFFFFFFFF);
    for (auto& c : boxes) c->DrawDirectControl(window, c->BoundsRect(), window.BoundsRect());
    benchmark::DoNotOptimize(window.Bits());
  }
  state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_CheckBoxWindow)->Unit(benchmark::kMicrosecond);

void BM_CairoCheckBoxWindow(benchmark::State& state) {
  CairoSurface s(600, 200);
  std::vector<std::string> captions;
  // Built before the loop so that string formatting is not timed.
  for (int i = 0; i < 30; ++i) captions.push_back("Option number " + std::to_string(100 + i));
  for (auto _ : state) {
    s.Clear();
    for (int i = 0; i < 30; ++i) {
      // i / 3 is an integer division, giving the row before the conversion to double.
      const double x = (i % 3) * 200, y = (i / 3) * 20;
      cairo_set_source_rgb(s.Cr, 0, 0, 0);
      cairo_set_line_width(s.Cr, 1);
      // The same half-pixel rule: edges at 2.5 and 13.5 ink pixels 2 to 14, leaving 4 before the
      // caption at 18.
      cairo_rectangle(s.Cr, x + 2.5, y + 4.5, 11, 11);
      cairo_stroke(s.Cr);
      if (i % 2 == 0) {
        cairo_move_to(s.Cr, x + 4.5, y + 10);
        cairo_line_to(s.Cr, x + 7, y + 12.5);
        cairo_line_to(s.Cr, x + 11.5, y + 7);
        cairo_stroke(s.Cr);
      }
      cairo_move_to(s.Cr, x + 18, y + 14);
      cairo_show_text(s.Cr, captions[size_t(i)].c_str());
    }
    cairo_surface_flush(s.Surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s.Surface));
  }
  state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_CairoCheckBoxWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

// Registration runs during static initialisation, before main; the names must match the functions
// above, since times are looked up by name.
BENCH_RATIO(BM_ButtonPaint, BM_CairoButton, "rounded button with caption / cairo");
BENCH_RATIO(BM_CheckBoxWindow, BM_CairoCheckBoxWindow, "30 check boxes / cairo");

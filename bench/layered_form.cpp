// The layered form at window size: a full repaint of a 1000x700 form with 30
// controls at 150 %, and a caption button's hover repaint from the mouse event
// to the dirty present, on the headless window system. cairo draws the same
// scene (shadow band, body, caption and 30 rectangles) into an ARGB surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "bench/common/CairoShapes.h"
#include "bench/common/RatioReport.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/forms/QuorDDForm.h"
#include "tests/quorui/forms/FillBlock.h"

namespace {

void Pump() {
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

struct Scene {
  HeadlessWindowSystem ws;
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TQuorDDForm* dd = nullptr;
  std::vector<TQuorUIGraphicControl*> controls;
  // Plain controls, or framework controls that draw straight into the form bitmap.
  explicit Scene(bool framework = false) {
    ws.SetMonitors({{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true}});
    ws.SetDpi(144);
    app = std::make_unique<TApplication>(ws);
    form = app->CreateForm<TForm>();
    form->SetPosition(poDesigned);
    dd = new TQuorDDForm(form);
    auto* frame = new TQuorDDClientFrame(form);
    frame->SetParent(form);
    dd->SetWorkFrame(frame);
    dd->SetCaption("Slumbra");
    for (int i = 0; i < 30; ++i) {
      TRect r{20 + (i % 6) * 150, 20 + (i / 6) * 110, 150 + (i % 6) * 150, 100 + (i / 6) * 110};
      TColor color = TColor(0x203040 + i * 0x050301);
      if (!framework) {
        new FillBlock(form, frame, r, color);
        continue;
      }
      auto* c = new TQuorUIGraphicControl(form);
      c->SetParent(frame);
      c->SetBoundsRect(r);
      c->SetColor(color);
      controls.push_back(c);
    }
    dd->Loaded();
    form->Show();
    form->SetBounds(100, 100, 1000, 700);
    Pump();
  }
};

void BM_LayeredFullRepaint1000x700(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.dd->RePaintForm();
    benchmark::DoNotOptimize(s.dd->FormBmp().Bits());
  }
  state.SetLabel(std::to_string(s.dd->FormBmp().Width()) + "x" + std::to_string(s.dd->FormBmp().Height()));
}
BENCHMARK(BM_LayeredFullRepaint1000x700)->Unit(benchmark::kMillisecond);

void BM_CairoScene1000x700(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 700);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    CairoWindowScene(cr, 1000, 700);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoScene1000x700)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_LayeredFullRepaint1000x700, BM_CairoScene1000x700, "full repaint: layered form / cairo scene");

// In and out of the close button: each event repaints the button and presents its rectangle.
void BM_LayeredHoverRepaint(benchmark::State& state) {
  Scene s;
  TQuorCaptionBtn* close = s.dd->CaptionButton(TQuorUIFormBtn::BbiClose);
  TPoint in{100 + close->Left() + 5, 100 + close->Top() + 5}, out{100 + 500, 100 + 400};
  bool inside = false;
  for (auto _ : state) {
    inside = !inside;
    s.ws.MoveMouse(inside ? in : out);
    Pump();
  }
  state.SetLabel(std::to_string(s.dd->DirtyPresents()) + " dirty presents");
}
BENCHMARK(BM_LayeredHoverRepaint)->Unit(benchmark::kMicrosecond);

// cairo putting back the saved background of one rectangle and filling it in
// one of two colours, as a repaint of one control or button does.
void CairoRectRepaint(benchmark::State& state, int x, int y, int w, int h) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 700);
  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 700);
  cairo_t* cr = cairo_create(surface);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    ::CairoRectRepaint(cr, back, x, y, w, h, flip);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(back);
  cairo_surface_destroy(surface);
}

// The same 69x45 button rectangle.
void BM_CairoButtonRepaint(benchmark::State& state) {
  CairoRectRepaint(state, 920, 12, 69, 45);
}
BENCHMARK(BM_CairoButtonRepaint)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_LayeredHoverRepaint, BM_CairoButtonRepaint, "caption-button hover: layered form / cairo");

// One framework control of thirty changes colour: its background snapshot goes
// back, it draws itself, and only its rectangle is presented.
void BM_LayeredControlRepaint(benchmark::State& state) {
  Scene s(true);
  TQuorUIGraphicControl* c = s.controls[14];
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    c->SetColor(flip ? clRed : clBlue);
    Pump();
  }
  state.SetLabel(std::to_string(s.dd->DirtyPresents()) + " dirty presents");
}
BENCHMARK(BM_LayeredControlRepaint)->Unit(benchmark::kMicrosecond);

// The same 195x120 control rectangle.
void BM_CairoControlRepaint(benchmark::State& state) {
  CairoRectRepaint(state, 500, 300, 195, 120);
}
BENCHMARK(BM_CairoControlRepaint)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_LayeredControlRepaint, BM_CairoControlRepaint,
            "framework control repaint: layered form / cairo");

}  // namespace

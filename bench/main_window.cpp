// The program's own main window at 150 % on the headless window system: a
// full repaint of the whole layered window (goal: 4 ms at most), and the
// hover repaint of the Start button from the mouse event to the dirty
// present (goal: 0.5 ms at most). cairo draws a scene of the same size and
// repaints a rectangle of the button's size beside them.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "app/MainControllerHarness.h"
#include "app/mainwindow/MainForm.h"
#include "app/task/LangFiles.h"
#include "bench/common/CairoShapes.h"
#include "bench/common/RatioReport.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

void Pump() {
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

struct MainScene {
  HeadlessWindowSystem ws;
  std::unique_ptr<TApplication> app;
  TLangFiles langs;
  std::unique_ptr<ControllerHarness> h;
  TFrmSlumbraMain* form = nullptr;
  MainScene() {
    ws.SetMonitors({{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, true}});
    ws.SetDpi(144);
    ws.SetAlphaVisual(true);
    ws.SetCompositorActive(true);
    app = std::make_unique<TApplication>(ws);
    langs.SetExeFolder(SLUMBRA_BINARY_DIR "/src/app/");
    langs.ListLanguages();
    h = std::make_unique<ControllerHarness>("C", &langs);
    langs.LoadLanguage("English", h->config);
    h->controller->RestoreFromSettings();
    form = app->CreateForm<TFrmSlumbraMain>(*h->controller, h->config, langs, TMainFormPorts{});
    form->Show();
    Pump();
  }
};

void BM_MainWindowFullRepaint150(benchmark::State& state) {
  MainScene s;
  TQuorDDForm* dd = s.form->DDForm();
  for (auto _ : state) {
    dd->RePaintForm();
    benchmark::DoNotOptimize(dd->FormBmp().Bits());
  }
  state.SetLabel(std::to_string(dd->FormBmp().Width()) + "x" + std::to_string(dd->FormBmp().Height()));
}
BENCHMARK(BM_MainWindowFullRepaint150)->Unit(benchmark::kMillisecond);

// In and out of the Start button from the task label: each event repaints the
// button and the label and presents just their two rectangles.
void BM_MainWindowHoverRepaint150(benchmark::State& state) {
  MainScene s;
  TQuorButton* start = s.form->btnstart;
  const TPoint in = start->ClientToScreen({start->Width() / 2, start->Height() / 2});
  const TPoint out = s.form->lbltask->ClientToScreen({2, 2});
  auto* window = static_cast<HeadlessWindow*>(s.form->PlatformWindow());
  const long long sentBefore = window->PresentedPixels();
  const int presentsBefore = s.form->DDForm()->DirtyPresents();
  bool inside = false;
  for (auto _ : state) {
    inside = !inside;
    s.ws.MoveMouse(inside ? in : out);
    Pump();
  }
  const int presents = s.form->DDForm()->DirtyPresents() - presentsBefore;
  const long long sent = window->PresentedPixels() - sentBefore;
  state.SetLabel(std::to_string(presents) + " dirty presents, " +
                 std::to_string(presents ? sent / presents : 0) + " px each");
}
BENCHMARK(BM_MainWindowHoverRepaint150)->Unit(benchmark::kMicrosecond);

// The window's size at 150 %, as the form bitmap has it.
TRect MainWindowSize() {
  static const TRect size = [] {
    MainScene s;
    return TRect{0, 0, s.form->DDForm()->FormBmp().Width(), s.form->DDForm()->FormBmp().Height()};
  }();
  return size;
}

void BM_CairoMainWindowScene150(benchmark::State& state) {
  const TRect size = MainWindowSize();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.Right, size.Bottom);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    CairoWindowScene(cr, size.Right, size.Bottom);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetLabel(std::to_string(size.Right) + "x" + std::to_string(size.Bottom));
}
BENCHMARK(BM_CairoMainWindowScene150)->Unit(benchmark::kMillisecond);
BENCH_RATIO(BM_MainWindowFullRepaint150, BM_CairoMainWindowScene150,
            "main window full repaint / cairo scene");

// The Start button's rectangle at 150 % (225x60), put back and filled twice
// per round trip as the hover in and out does.
void BM_CairoStartButtonRepaint150(benchmark::State& state) {
  const TRect size = MainWindowSize();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.Right, size.Bottom);
  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.Right, size.Bottom);
  cairo_t* cr = cairo_create(surface);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    CairoRectRepaint(cr, back, 900, 800, 225, 60, flip);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(back);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoStartButtonRepaint150)->Unit(benchmark::kMicrosecond);
BENCH_RATIO(BM_MainWindowHoverRepaint150, BM_CairoStartButtonRepaint150, "Start button hover / cairo");

}  // namespace

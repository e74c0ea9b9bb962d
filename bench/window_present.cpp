// Presenting a window's pixels on a private Xvfb: a 1000x700 window whole and
// a 100x30 dirty rectangle of it, through MIT-SHM and through XPutImage (the
// plain path a program without shared memory takes), with the ratios printed.
#include <benchmark/benchmark.h>

#include <string>

#include "XServer.h"
#include "bench/common/RatioReport.h"
#include "platform/runtime/EventLoop.h"
#include "platform/window/x11/X11WindowSystem.h"

namespace {

XServer& Server() {
  static XServer server;
  return server;
}

// range(0): 1 = MIT-SHM, 0 = XPutImage; range(1): 1 = the dirty rectangle only.
void BM_Present1000x700(benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb is not available");
    return;
  }
  const bool shm = state.range(0), dirtyOnly = state.range(1);
  auto sys = OpenX11WindowSystem({Server().Name().c_str(), shm});
  WindowParams params;
  params.bounds = {10, 10, 1010, 710};
  auto window = sys->CreateWindow(params);
  TBitmap32 frame(1000, 700);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1000; ++x)
      frame.SetPixel(x, y, 0xFF000000u | uint32_t(x & 0xff) << 16 | uint32_t(y & 0xff));
  window->Present(frame, {10, 10}, nullptr, 255);
  window->Show(false);
  const TRect dirty{450, 335, 550, 365};
  uint32_t tick = 0;
  for (auto _ : state) {
    frame.FillRect(dirty.Left, dirty.Top, dirty.Right, dirty.Bottom, 0xFF000000u | ++tick);
    window->Present(frame, {10, 10}, dirtyOnly ? &dirty : nullptr, 255);
    (void)sys->CursorPos();  // a round trip: the server has drawn the frame
    EventLoop::Main().ProcessEvents(0);
  }
  state.SetItemsProcessed(state.iterations() * (dirtyOnly ? dirty.Width() * dirty.Height() : 1000 * 700));
  state.SetLabel(std::string(shm ? "MIT-SHM" : "XPutImage") + (dirtyOnly ? ", 100x30 dirty" : ", whole"));
}
BENCHMARK(BM_Present1000x700)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();

// The plain path a program without shared memory takes is the reference.
BENCH_RATIO(BM_Present1000x700 / 1 / 0, BM_Present1000x700 / 0 / 0, "present 1000x700 MIT-SHM / XPutImage");
BENCH_RATIO(BM_Present1000x700 / 1 / 1, BM_Present1000x700 / 0 / 1,
            "present 100x30 dirty MIT-SHM / XPutImage");

}  // namespace

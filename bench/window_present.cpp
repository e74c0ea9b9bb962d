// Presenting a window's pixels on a private Xvfb: a 1000x700 window whole and
// a 100x30 dirty rectangle of it, through MIT-SHM and through XPutImage (the
// plain path a program without shared memory takes), with the ratio printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "XServer.h"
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

// Prints how many times faster MIT-SHM is than XPutImage for each case.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* dirty : {"0", "1"}) {
      std::string base = "BM_Present1000x700/";
      auto shm = times_.find(base + "1/" + dirty + "/real_time");
      auto put = times_.find(base + "0/" + dirty + "/real_time");
      if (shm != times_.end() && put != times_.end() && shm->second > 0)
        std::printf("%s: XPutImage / MIT-SHM = %.2f\n", *dirty == '1' ? "100x30 dirty" : "1000x700 whole",
                    put->second / shm->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

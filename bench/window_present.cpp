// Presenting a window's pixels on a private Xvfb: a 1000x700 window whole and
// a 100x30 dirty rectangle of it, beside what a plain Xlib program does (the
// frame copied into a window-sized MIT-SHM segment and put on the window),
// with the ratios printed. Ours also keeps the picture in the server, so the
// window needs the program for nothing when it is uncovered or shown again.
#include <benchmark/benchmark.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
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

TBitmap32 Frame() {
  TBitmap32 frame(1000, 700);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1000; ++x)
      frame.SetPixel(x, y, 0xFF000000u | uint32_t(x & 0xff) << 16 | uint32_t(y & 0xff));
  return frame;
}
const TRect kDirty{450, 335, 550, 365};

void Label(benchmark::State& state, bool dirtyOnly, const char* how) {
  state.SetItemsProcessed(state.iterations() * (dirtyOnly ? kDirty.Width() * kDirty.Height() : 1000 * 700));
  state.SetLabel(std::string(how) + (dirtyOnly ? ", 100x30 dirty" : ", whole"));
}

// range(0): 1 = the dirty rectangle only.
void BM_Present1000x700(benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb is not available");
    return;
  }
  const bool dirtyOnly = state.range(0);
  auto sys = OpenX11WindowSystem({Server().Name().c_str()});
  WindowParams params;
  params.bounds = {10, 10, 1010, 710};
  auto window = sys->CreateWindow(params);
  TBitmap32 frame = Frame();
  window->Present(frame, {10, 10}, nullptr, 255);
  window->Show(false);
  uint32_t tick = 0;
  for (auto _ : state) {
    frame.FillRect(kDirty.Left, kDirty.Top, kDirty.Right, kDirty.Bottom, 0xFF000000u | ++tick);
    window->Present(frame, {10, 10}, dirtyOnly ? &kDirty : nullptr, 255);
    (void)sys->CursorPos();  // a round trip: the server has drawn the frame
    EventLoop::Main().ProcessEvents(0);
  }
  Label(state, dirtyOnly, "ours");
}
BENCHMARK(BM_Present1000x700)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: a plain Xlib program's present through a window-sized
// MIT-SHM segment it keeps. range(0) as above.
void BM_PlainShmPut1000x700(benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb is not available");
    return;
  }
  const bool dirtyOnly = state.range(0);
  Display* d = XOpenDisplay(Server().Name().c_str());
  XVisualInfo info{};
  if (!d || !XShmQueryExtension(d) || !XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &info)) {
    if (d) XCloseDisplay(d);
    state.SkipWithError("no MIT-SHM or no 32-bit visual");
    return;
  }
  XSetWindowAttributes attrs{};
  attrs.colormap = XCreateColormap(d, DefaultRootWindow(d), info.visual, AllocNone);
  attrs.border_pixel = 0;
  XWindowId w = XCreateWindow(d, DefaultRootWindow(d), 10, 10, 1000, 700, 0, 32, InputOutput, info.visual,
                             CWColormap | CWBorderPixel, &attrs);
  XMapWindow(d, w);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(d, info.visual, 32, ZPixmap, nullptr, &shm, 1000, 700);
  shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * 700, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shmctl(shm.shmid, IPC_RMID, nullptr);
  XShmAttach(d, &shm);
  TBitmap32 frame = Frame();
  std::memcpy(image->data, frame.PixelPtr(0, 0), size_t(1000) * 700 * 4);
  XSync(d, XFalse);
  uint32_t tick = 0;
  for (auto _ : state) {
    frame.FillRect(kDirty.Left, kDirty.Top, kDirty.Right, kDirty.Bottom, 0xFF000000u | ++tick);
    const TRect r = dirtyOnly ? kDirty : TRect{0, 0, 1000, 700};
    for (int y = r.Top; y < r.Bottom; ++y)
      std::memcpy(image->data + size_t(y) * size_t(image->bytes_per_line) + size_t(r.Left) * 4,
                  frame.PixelPtr(r.Left, y), size_t(r.Width()) * 4);
    XShmPutImage(d, w, gc, image, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()), XFalse);
    XSync(d, XFalse);  // the server has drawn the frame
  }
  XShmDetach(d, &shm);
  XSync(d, XFalse);
  shmdt(shm.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XCloseDisplay(d);
  Label(state, dirtyOnly, "plain MIT-SHM");
}
BENCHMARK(BM_PlainShmPut1000x700)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCH_RATIO(BM_Present1000x700 / 0, BM_PlainShmPut1000x700 / 0, "present 1000x700 ours / plain MIT-SHM");
BENCH_RATIO(BM_Present1000x700 / 1, BM_PlainShmPut1000x700 / 1, "present 100x30 dirty ours / plain MIT-SHM");

}  // namespace

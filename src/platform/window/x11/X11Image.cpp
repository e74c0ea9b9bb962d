/*
 * Carries pixels from the program into a server-side pixmap and from there onto a window. Resize
 * has to come first: until a pixmap exists, writes and Show return without doing anything. Both
 * writers clip to the picture, then ThroughShared picks the shared segment or a plain put. Show
 * makes the pixmap the window's background and clears the area, so the server does the drawing.
 * The pending flag ties the shared route together: it is set by each shared put, cleared by
 * Completed or WaitForServer, and checked before the segment is rewritten or freed.
 */
#include "platform/window/x11/X11Image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/window/x11/X11Errors.h"

X11Image::X11Image(Display* display, Drawable root, Visual* visual, int depth, bool tryShm)
    : display_(display), root_(root), visual_(visual), depth_(depth) {
  // The extension being present doesn't prove that memory can be shared; MakeShared finds that out
  // and may turn this off again.
  if (tryShm && XShmQueryExtension(display)) {
    shmAvailable_ = true;
    completionEvent_ = XShmGetEventBase(display) + ShmCompletion;
  }
}

X11Image::~X11Image() {
  Release();
}

void X11Image::Release() {
  ReleaseShared();
  if (gc_) XFreeGC(display_, gc_);
  gc_ = nullptr;
  // The window keeps a background it has until it is given another.
  if (pixmap_) XFreePixmap(display_, pixmap_);
  pixmap_ = 0;
  band_.clear();
  band_.shrink_to_fit();
}

void X11Image::ReleaseShared() {
  largeWrites_ = 0;
  if (!shared_) return;
  WaitForServer();
  XShmDetach(display_, &shm_);
  // The round trip makes sure the server has handled the detach before our own mapping goes.
  XSync(display_, XFalse);
  shmdt(shm_.shmaddr);
  shm_ = {};
  shared_->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(shared_);
  shared_ = nullptr;
}

void X11Image::Resize(int width, int height) {
  if (width == width_ && height == height_ && pixmap_) return;
  // Must run while pixmap_ still holds the old id, because WaitForServer matches the completion
  // event against it.
  ReleaseShared();
  if (width <= 0 || height <= 0) {
    Release();
    width_ = height_ = 0;
    return;
  }
  if (pixmap_) XFreePixmap(display_, pixmap_);
  width_ = width;
  height_ = height;
  pixmap_ = XCreatePixmap(display_, root_, unsigned(width), unsigned(height), unsigned(depth_));
  // The server may hand out the freed id again, so comparing ids alone could make Show skip
  // setting the new background.
  shown_ = 0;
  if (!gc_) gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
}

bool X11Image::ThroughShared(const TRect& area) {
  if (shared_) return true;
  if (!shmAvailable_ || size_t(area.Width()) * size_t(area.Height()) * 4 < kLargeBytes) return false;
  // The first large write goes plain and the second makes the segment; from then on small writes
  // use it too, until a resize drops it. 256 × 256 pixels are exactly 262144 bytes and count as
  // large, 256 × 255 do not.
  if (++largeWrites_ < 2) return false;
  MakeShared();
  return shared_ != nullptr;
}

void X11Image::MakeShared() {
  shared_ = XShmCreateImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr, &shm_, unsigned(width_),
                            unsigned(height_));
  if (!shared_) {
    shmAvailable_ = false;
    return;
  }
  const int id = shmget(IPC_PRIVATE, size_t(shared_->bytes_per_line) * size_t(height_), IPC_CREAT | 0600);
  void* addr = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (id >= 0) shmctl(id, IPC_RMID, nullptr);  // freed once both sides detach
  bool attached = false;
  if (addr != reinterpret_cast<void*>(-1)) {
    shm_.shmid = id;
    shm_.shmaddr = shared_->data = static_cast<char*>(addr);
    shm_.readOnly = XFalse;
    // A server on another machine refuses the segment: plain puts for good.
    X11ErrorTrap trap(display_);
    XShmAttach(display_, &shm_);
    attached = !trap.Failed();
    if (!attached) shmdt(shm_.shmaddr);
  }
  if (attached) return;
  // Reached when getting, mapping or attaching the segment failed; clearing shmAvailable_ below
  // keeps later writes from trying again.
  shm_ = {};
  shared_->data = nullptr;
  XDestroyImage(shared_);
  shared_ = nullptr;
  shmAvailable_ = false;
}

void X11Image::WaitForServer() {
  if (!pending_) return;
  // Only this picture's completion: another window's belongs to that window.
  struct Wanted {
    int type;
    Drawable drawable;
  } wanted{completionEvent_, pixmap_};
  XEvent ev;
  // On a lost display nothing comes, and nothing reads the pixels any more either.
  X11WaitForEvent(
      display_, &ev,
      [](Display*, XEvent* e, XPointer arg) -> XBool {
        auto* w = reinterpret_cast<Wanted*>(arg);
        return e->type == w->type && reinterpret_cast<XShmCompletionEvent*>(e)->drawable == w->drawable;
      },
      reinterpret_cast<XPointer>(&wanted));
  pending_ = false;
}

bool X11Image::Completed(Drawable drawable) {
  if (!pixmap_ || drawable != pixmap_) return false;
  // An event taken from the queue elsewhere has to be reported here, or WaitForServer would wait
  // for one that has already gone.
  pending_ = false;
  return true;
}

void X11Image::WriteShared(const TRect& area, const std::function<void(int y, uint32_t* row)>& fill) {
  // The server may still be reading the previous put from these same bytes.
  WaitForServer();
  for (int y = area.Top; y < area.Bottom; ++y)
    fill(y, reinterpret_cast<uint32_t*>(shared_->data + size_t(y) * size_t(shared_->bytes_per_line)) + area.Left);
  XShmPutImage(display_, pixmap_, gc_, shared_, area.Left, area.Top, area.Left, area.Top, unsigned(area.Width()),
               unsigned(area.Height()), XTrue);
  pending_ = true;
}

void X11Image::Write(const TRect& area, const std::function<void(int y, uint32_t* row)>& fill) {
  TRect a;
  if (!pixmap_ || !IntersectRect(a, area, {0, 0, width_, height_})) return;
  if (ThroughShared(a)) {
    WriteShared(a, fill);
    return;
  }
  const int w = a.Width();
  // A width of 1000 takes 4000 bytes a row, so 131 rows fit a band and 300 rows go as 131, 131 and
  // 38. A row larger than the band still goes, one at a time.
  const int rows = std::max(1, std::min(a.Height(), int(kBandBytes / (size_t(w) * 4))));
  if (band_.size() < size_t(w) * size_t(rows)) band_.resize(size_t(w) * size_t(rows));
  XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(band_.data()), unsigned(w), unsigned(rows), 32, w * 4);
  if (!image) return;
  for (int top = a.Top; top < a.Bottom; top += rows) {
    const int n = std::min(rows, a.Bottom - top);
    for (int i = 0; i < n; ++i) fill(top + i, band_.data() + size_t(i) * size_t(w));
    // Xlib has sent the rows, or copied them, when the put returns.
    XPutImage(display_, pixmap_, gc_, image, 0, 0, a.Left, top, unsigned(w), unsigned(n));
  }
  image->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image);
}

void X11Image::WriteAsIs(const uint32_t* pixels, int width, int height, const TRect& area) {
  TRect a;
  if (!pixmap_ || !IntersectRect(a, area, {0, 0, std::min(width, width_), std::min(height, height_)})) return;
  if (ThroughShared(a)) {
    WriteShared(a, [&](int y, uint32_t* row) {
      // row already points at a.Left, so only the source needs the offset.
      std::memcpy(row, pixels + size_t(y) * size_t(width) + size_t(a.Left), size_t(a.Width()) * 4);
    });
    return;
  }
  XImage* image = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)), unsigned(width),
                               unsigned(height), 32, width * 4);
  if (!image) return;
  XPutImage(display_, pixmap_, gc_, image, a.Left, a.Top, a.Left, a.Top, unsigned(a.Width()), unsigned(a.Height()));
  image->data = nullptr;  // the caller's
  XDestroyImage(image);
}

void X11Image::Show(XWindowId window, const TRect& r) {
  if (!pixmap_) return;
  if (shown_ != pixmap_) {
    XSetWindowBackgroundPixmap(display_, window, pixmap_);
    shown_ = pixmap_;
  }
  TRect visible;
  if (!IntersectRect(visible, r, {0, 0, width_, height_})) return;
  // XClearArea takes a zero width or height as reaching to the window's edge, hence the return
  // above for an empty part.
  XClearArea(display_, window, visible.Left, visible.Top, unsigned(visible.Width()), unsigned(visible.Height()),
             XFalse);
}
